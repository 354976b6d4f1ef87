// A compiled POSIX extended regular expression that replaces its first match in a name.
#pragma once

#include <regex.h>

#include <string>
#include <string_view>

class KestroSbrRegex {
 public:
  KestroSbrRegex(const std::string& pattern, bool case_sensitive);
  KestroSbrRegex(const KestroSbrRegex&) = delete;
  KestroSbrRegex& operator=(const KestroSbrRegex&) = delete;
  ~KestroSbrRegex();

  bool valid() const { return status_ == 0; }

  // Why it is not valid, for the user.
  std::string problem() const;

  // In the replacement, a backslash or a dollar sign inserts: with a digit that group, with & the match, with
  // ` and ' the text before and after it, with + the last group that matched, and doubled itself.
  // The name stays as it is without a match, and when the result would not be UTF-8.
  std::string replace(const char* name, std::string_view replacement) const;

 private:
  regex_t compiled_{};
  int status_;
};
