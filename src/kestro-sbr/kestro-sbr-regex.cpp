/*
 * Compiles a POSIX pattern once and rewrites names with it. The replace function runs the match,
 * then builds the result from the text before it, the expanded replacement and the text after it.
 * Match holds the group positions for one call and only views the name, which has to outlive it.
 */
#include "kestro-sbr/kestro-sbr-regex.h"

#include <array>

#include "glue/glue.h"

namespace {

struct Match {
  std::string_view name;
  std::array<regmatch_t, 30> groups{};

  bool took_part(size_t number) const { return groups[number].rm_so >= 0; }
  std::string_view before() const { return name.substr(0, groups[0].rm_so); }
  std::string_view after() const { return name.substr(groups[0].rm_eo); }

  std::string_view group(size_t number) const {
    const auto [start, end] = groups[number];
    return took_part(number) ? name.substr(start, end - start) : "";
  }

  std::string_view last_group() const {
    // Counts down and stops before 0, which is the whole match and not a group.
    for (size_t number = groups.size() - 1; number > 0; --number)
      if (took_part(number)) return group(number);
    return "";
  }

  // What an introducer and the character after it stand for.
  std::string_view expand(std::string_view escape) const {
    switch (const char code = escape[1]) {
      case '&': return group(0);
      case '`': return before();
      case '\'': return after();
      case '+': return last_group();
      default:
        if (g_ascii_isdigit(code)) return group(code - '0');
        // A doubled introducer gives one of itself; an unknown escape gives nothing.
        return code == escape[0] ? escape.substr(1) : "";
    }
  }
};

}  // namespace

// regcomp fills compiled_ while status_ is being initialised, so compiled_ has to be declared
// first.
KestroSbrRegex::KestroSbrRegex(const std::string& pattern, bool case_sensitive)
    : status_(regcomp(&compiled_, pattern.c_str(), REG_EXTENDED | (case_sensitive ? 0 : REG_ICASE))) {}

KestroSbrRegex::~KestroSbrRegex() {
  if (valid()) regfree(&compiled_);
}

std::string KestroSbrRegex::problem() const {
  // The first call only asks for the size, which includes the final null byte.
  std::string text(regerror(status_, &compiled_, nullptr, 0), '\0');
  regerror(status_, &compiled_, text.data(), text.size());
  text = glue::take_string(g_locale_to_utf8(text.c_str(), -1, nullptr, nullptr, nullptr));
  return text.empty() ? _("Invalid regular expression") : text;
}

std::string KestroSbrRegex::replace(const char* name, std::string_view replacement) const {
  Match match{name};
  if (!valid() || regexec(&compiled_, name, match.groups.size(), match.groups.data(), 0) != 0) return name;

  std::string result(match.before());
  while (!replacement.empty()) {
    const bool is_escape = replacement.size() > 1 && (replacement[0] == '\\' || replacement[0] == '$');
    // For pattern "(a+)_(b+)", name "aa_b" and replacement "$2-$1", the pieces "$2", "-" and "$1"
    // give "b-aa". An escape takes in a whole UTF-8 character, while plain text is copied byte by
    // byte. An introducer at the very end counts as plain text.
    const size_t length = is_escape ? 1 + g_utf8_skip[static_cast<guchar>(replacement[1])] : 1;
    const std::string_view piece = replacement.substr(0, length);
    result += is_escape ? match.expand(piece) : piece;
    replacement.remove_prefix(piece.size());
  }
  result += match.after();
  // Outside a UTF-8 locale a match can end in the middle of a character.
  return g_utf8_validate(result.c_str(), -1, nullptr) ? result : name;
}
