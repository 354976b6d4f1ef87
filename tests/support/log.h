// GLib warnings and criticals in tests.
#pragma once

#include <string>
#include <string_view>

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

// Whether the message is a warning about a launcher of the machine, outside the sandbox, whose program is
// gone: the machine's other programs are no concern of a test.
bool is_foreign_launcher_warning(std::string_view message);

// For the test runner.
void fail_on_unexpected_logs();

}  // namespace test
