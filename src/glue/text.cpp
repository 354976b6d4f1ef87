/*
 * Turns strings and vectors that GLib allocated into C++ ones, and cuts, joins and lends text.
 * Whatever is taken over is copied first and freed afterwards; format passes through vformat to
 * take_string and so follows the same path.
 */
#include "glue/text.h"

#include "glue/ref.h"

namespace glue {

std::string take_string(char* owned) {
  return or_empty(own(owned).get());
}

std::vector<std::string> copy_strings(const char* const* borrowed) {
  std::vector<std::string> strings;
  for (; borrowed && *borrowed; ++borrowed) strings.emplace_back(*borrowed);
  return strings;
}

std::vector<std::string> take_strings(char** owned) {
  auto strings = copy_strings(owned);
  g_strfreev(owned);
  return strings;
}

std::string format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = vformat(format, arguments);
  va_end(arguments);
  return text;
}

std::string vformat(const char* format, va_list arguments) {
  return take_string(g_strdup_vprintf(format, arguments));
}

std::vector<std::string> split(std::string_view text, std::string_view delimiter) {
  std::vector<std::string> pieces;
  // An empty delimiter would match at position 0 without shortening the text, and the loop would
  // never end.
  g_return_val_if_fail(!delimiter.empty(), pieces);
  if (text.empty()) return pieces;
  for (size_t end = text.find(delimiter); end != std::string_view::npos; end = text.find(delimiter)) {
    pieces.emplace_back(text.substr(0, end));
    text.remove_prefix(end + delimiter.size());
  }
  // What follows the last delimiter counts even when empty: "a,,b," split at "," gives "a", "",
  // "b" and "".
  pieces.emplace_back(text);
  return pieces;
}

std::string join(const std::vector<std::string>& pieces, std::string_view delimiter) {
  std::string text;
  for (const auto& piece : pieces) {
    // Compares addresses, not contents, so that a later piece equal to the first still gets its
    // delimiter.
    if (&piece != &pieces.front()) text += delimiter;
    text += piece;
  }
  return text;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && g_ascii_isspace(text.front())) text.remove_prefix(1);
  while (!text.empty() && g_ascii_isspace(text.back())) text.remove_suffix(1);
  return text;
}

Strv::Strv(const std::vector<std::string>& strings) {
  pointers_.reserve(strings.size() + 1);
  // Points into each string's own buffer, so changing a string can leave its pointer stale.
  for (const auto& string : strings) pointers_.push_back(const_cast<char*>(string.c_str()));
  pointers_.push_back(nullptr);
}

}  // namespace glue
