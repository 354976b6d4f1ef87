// Crossing between std::string and GLib's strings and string vectors.
#pragma once

#include <glib.h>

#include <cstdarg>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace glue {

// Copies and frees a string that GLib handed over; null gives the empty string.
[[nodiscard]] std::string take_string(char* owned);

// Copies a null-terminated vector; take_strings also frees it. Null gives the empty vector.
[[nodiscard]] std::vector<std::string> copy_strings(const char* const* borrowed);
[[nodiscard]] std::vector<std::string> take_strings(char** owned);

[[nodiscard]] std::string format(const char* format, ...) G_GNUC_PRINTF(1, 2);
[[nodiscard]] std::string vformat(const char* format, va_list arguments) G_GNUC_PRINTF(1, 0);

// Keeps empty pieces, but the empty text has no pieces at all. The delimiter must not be empty.
[[nodiscard]] std::vector<std::string> split(std::string_view text, std::string_view delimiter);
[[nodiscard]] std::string join(const std::vector<std::string>& pieces, std::string_view delimiter);

// The text without ASCII white space at either end.
[[nodiscard]] std::string_view trim(std::string_view text);

inline const char* or_empty(const char* text) {
  return text ? text : "";
}

// For C functions to which null means "none".
inline const char* or_null(const std::string& text) {
  return text.empty() ? nullptr : text.c_str();
}

// Lends strings to C as a null-terminated vector. The strings must outlive it.
class Strv {
 public:
  explicit Strv(const std::vector<std::string>& strings);
  explicit Strv(std::vector<std::string>&&) = delete;

  char** get() { return pointers_.data(); }

 private:
  std::vector<char*> pointers_;
};

// Hashed containers that can be searched by string_view or const char* without making a string.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <typename T>
using StringMap = std::unordered_map<std::string, T, StringHash, std::equal_to<>>;
using StringSet = std::unordered_set<std::string, StringHash, std::equal_to<>>;

}  // namespace glue
