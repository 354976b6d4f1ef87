// One life of the program: a new home, the process that changes it, and the watch for faults.
#pragma once

#include <fstream>
#include <optional>
#include <string>

#include "glue/fd.h"
#include "monkey/dice.h"
#include "monkey/judge.h"
#include "monkey/scene.h"

namespace monkey {

class Subject {
 public:
  explicit Subject(Dice dice);
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;
  ~Subject();

  // Waits until the program has handled its input and drawn. Empty once it is not alive.
  Scene look();

  // Neither ended nor found at fault.
  bool alive() const { return program_ != 0 && !fault_; }

  // Ends the program with a stack trace, and counts that as a fault.
  void declare_hung(const std::string& symptom);

  // A line that names the fault, and all that the program printed from there on.
  const std::optional<std::string>& fault() const { return fault_; }
  std::string output();

 private:
  void await_end();
  void read_output();

  pid_t churner_ = 0;
  pid_t program_ = 0;
  glue::Fd probe_;
  std::ifstream output_;
  std::string unfinished_line_;
  Judge judge_;
  std::optional<std::string> fault_;
};

}  // namespace monkey
