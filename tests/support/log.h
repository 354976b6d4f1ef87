// GLib warnings and criticals in tests.
#pragma once

#include <string>

namespace test {

// While it lives, messages that hold the text are welcome, from any thread. If none came, the test fails.
class ExpectedLog {
 public:
  explicit ExpectedLog(std::string text);
  ExpectedLog(const ExpectedLog&) = delete;
  ExpectedLog& operator=(const ExpectedLog&) = delete;
  ~ExpectedLog();

  int count() const;

 private:
  friend bool claim_message(const std::string& message);

  std::string text_;
  int count_ = 0;
};

// For the test runner.
void fail_on_unexpected_logs();

}  // namespace test
