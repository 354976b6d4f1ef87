#include "qel/qel-string.h"

#include <array>
#include <cstring>

#include "glue/ref.h"
#include "glue/text.h"

namespace {

constexpr const char* kStandardConversions = "aAbBcdHIjmMpSUwWxXyYZ";
constexpr const char* kNumericConversions = "dHIjmMSUwWyY";

// One conversion, such as "%d" or "%Ey"; `padding` is '-', '_' or 0.
std::string convert(const std::string& conversion, char padding, const tm* time_pieces) {
  const char letter = conversion.back();
  if (!strchr(kStandardConversions, letter))
    g_warning("qel_strdup_strftime does not support non-standard escape code %%%c", letter);

  std::array<char, 512> buffer;
  std::string text(buffer.data(), strftime(buffer.data(), buffer.size(), conversion.c_str(), time_pieces));
  if (!padding) return text;

  if (!strchr(kNumericConversions, letter))
    g_warning("qel_strdup_strftime does not support modifier for non-numeric escape code %%%c%c", padding,
              letter);
  if (text.starts_with('0') && g_ascii_isdigit(text[1])) text.replace(0, 1, padding == '_' ? " " : "");
  return text;
}

std::string format_time(const char* format, const tm* time_pieces) {
  std::string text;
  while (*format) {
    if (const char plain = *format++; plain != '%') {
      text += plain;
      continue;
    }
    if (*format == '%') {
      text += *format++;
      continue;
    }
    const char padding = *format == '-' || *format == '_' ? *format++ : '\0';
    if (!*format) {
      g_warning("Trailing %% passed to qel_strdup_strftime");
      return text + '%';
    }
    std::string conversion = "%";
    if (*format == 'E' || *format == 'O') conversion += *format++;
    if (!*format) {
      g_warning("Unfinished %%%c modifier passed to qel_strdup_strftime", conversion.back());
      return text;
    }
    text += convert(conversion + *format++, padding, time_pieces);
  }
  return text;
}

}  // namespace

const char* qel_str_intern_static(const char* string) {
  return g_intern_static_string(string);
}

bool qel_str_equal_nullsafe(const char* a, const char* b) {
  return g_strcmp0(a, b) == 0;
}

std::string qel_str_replace(const char* str, const char* pattern, const char* replacement) {
  g_return_val_if_fail(str != NULL, std::string());
  g_return_val_if_fail(pattern != NULL, std::string());
  g_return_val_if_fail(replacement != NULL, std::string());
  return *pattern ? glue::join(glue::split(str, pattern), replacement) : str;
}

std::string qel_str_elide_underscores(const char* text) {
  g_return_val_if_fail(text != NULL, std::string());
  std::string plain;
  for (; *text; ++text) {
    if (*text == '_' && !*++text) break;
    plain += *text;
  }
  return plain;
}

std::vector<std::string> qel_strndupv(const char* const* strv, int num) {
  g_return_val_if_fail(strv != NULL, std::vector<std::string>());
  g_return_val_if_fail(num >= 0, std::vector<std::string>());
  std::vector<std::string> strings;
  for (int i = 0; i < num && strv[i]; ++i) strings.emplace_back(strv[i]);
  return strings;
}

std::optional<std::string> qel_strdup_strftime(const char* format, const struct tm* time_pieces) {
  const auto local_format = glue::own(g_locale_from_utf8(format, -1, nullptr, nullptr, nullptr));
  if (!local_format) return std::nullopt;
  const std::string local_text = format_time(local_format.get(), time_pieces);
  const auto text = glue::own(g_locale_to_utf8(local_text.c_str(), -1, nullptr, nullptr, nullptr));
  return text ? std::optional<std::string>(text.get()) : std::nullopt;
}
