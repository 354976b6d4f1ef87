// Reads what the program prints, line by line, and finds the first fault in it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace monkey {

class Judge {
 public:
  // One whole line, without its end. Lines after the first fault are passed over.
  void read(const std::string& line);

  // The output ended: a message still waiting for its stack is judged on what came of the stack.
  void close();

  // The line that names the fault.
  const std::optional<std::string>& fault() const { return fault_; }

 private:
  void judge_suspect();

  std::string leak_heading_;
  std::optional<std::string> suspect_;      // a failed check that may be GTK's own, until its stack is read
  std::vector<std::string> suspect_stack_;  // innermost frame first
  std::optional<std::string> fault_;
};

}  // namespace monkey
