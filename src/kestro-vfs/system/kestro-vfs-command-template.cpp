#include "kestro-vfs/system/kestro-vfs-command-template.h"

#include <glib/gi18n-lib.h>

#include "glue/text.h"
#include "kestro-vfs/system/kestro-vfs-shell-scanner.h"

namespace {

using Place = KestroVfsShellScanner::Place;
using Reader = KestroVfsShellScanner::Reader;
using Values = std::vector<std::string>;

// Each further reader multiplies the length of a quoted value.
constexpr int kMaxReaders = 6;

std::string escape(std::string_view text, std::string_view special) {
  std::string escaped;
  for (char c : text) {
    if (special.find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// Spells a text so that the reader gets it back and is left in the same place.
std::string spell(const std::string& text, Place place) {
  if (place == Place::kDoubleQuotes) return escape(text, "\"$`\\");
  const std::string quoted = glue::take_string(g_shell_quote(text.c_str()));
  return place == Place::kBare ? quoted : quoted.substr(1, quoted.size() - 2);
}

std::string spell_list(const Values& values, const KestroVfsShellScanner& scanner) {
  const Place place = scanner.place();
  const char* separator = " ";
  if (place == Place::kSingleQuotes && scanner.word().empty()) separator = "' '";
  if (place == Place::kDoubleQuotes && scanner.word().empty()) separator = "\" \"";

  Values spelt;
  for (const std::string& value : values) spelt.push_back(spell(value, place));
  return glue::join(spelt, separator);
}

// What to append to the line so that its last reader gets the values; nothing when that cannot be done.
std::optional<std::string> insertion(const std::string& line, Reader reader, const Values& values,
                                     int readers_left) {
  const KestroVfsShellScanner scanner(reader, line);
  const Place place = scanner.place();
  if (place == Place::kComment) return "";
  if (place == Place::kUnquotable || readers_left == 0) return std::nullopt;

  // A backslash or a "$" of the template must not act on the value or on its opening quote.
  if (scanner.after_backslash() || scanner.after_dollar()) {
    const std::string guard = scanner.after_backslash() ? "\\" : "\"\"";
    const auto rest = insertion(line + guard, reader, values, readers_left);
    return rest ? std::optional(guard + *rest) : std::nullopt;
  }

  if (const auto& command = scanner.backquoted()) {
    const auto inner = insertion(*command, Reader::kShell, values, readers_left - 1);
    if (!inner) return std::nullopt;
    return escape(*inner, place == Place::kDoubleQuotes ? "\"$`\\" : "$`\\");
  }
  if (const auto command = scanner.inner_command()) {
    const auto inner = insertion(std::string(*command), Reader::kShell, values, readers_left - 1);
    return inner ? std::optional(spell(*inner, place)) : std::nullopt;
  }
  return spell_list(values, scanner);
}

bool is_name_character(char c) {
  return g_ascii_isalnum(c) || c == '_';
}

std::string take_variable(std::string_view& rest) {
  const bool braced = rest.starts_with('{');
  if (braced) rest.remove_prefix(1);
  size_t length = 0;
  while (length < rest.size() && is_name_character(rest[length])) ++length;
  const std::string name(rest.substr(0, length));
  rest.remove_prefix(length);
  if (braced && rest.starts_with('}')) rest.remove_prefix(1);
  return glue::or_empty(g_getenv(name.c_str()));
}

// Takes the next character, escape or variable off the template and returns what it stands for.
std::string take_text(std::string_view& rest, bool with_variables) {
  const char c = rest.front();
  rest.remove_prefix(1);
  if (with_variables && c == '$') return take_variable(rest);
  if (with_variables && c == '\\') return rest.empty() ? "" : take_text(rest, false);
  return {c};
}

}  // namespace

std::optional<std::string> kestro_vfs_command_template_expand(std::string_view command_template,
                                                              KestroVfsCommandSyntax syntax,
                                                              const KestroVfsCommandFields& fields,
                                                              GError** error) {
  const Reader reader = syntax == KESTRO_VFS_COMMAND_SYNTAX_SHELL ? Reader::kShell : Reader::kWordSplitter;
  std::string line;
  // The line with a stand-in for each value. Quoting is judged on this, so that no value has a say in it.
  std::string outline;

  for (std::string_view rest = command_template; !rest.empty();) {
    if (rest.starts_with("%%")) {
      rest.remove_prefix(1);
    } else if (rest.starts_with('%') && rest.size() > 1) {
      Values values;
      if (!fields(rest[1], values, error)) return std::nullopt;
      rest.remove_prefix(2);
      if (values.empty()) continue;

      const auto filling = insertion(outline, reader, values, kMaxReaders);
      if (!filling) {
        g_set_error_literal(error, G_SHELL_ERROR, G_SHELL_ERROR_BAD_QUOTING,
                            _("The command has a field code where a file name cannot be quoted safely"));
        return std::nullopt;
      }
      line += *filling;
      outline += insertion(outline, reader, {"_"}, kMaxReaders).value_or("");
      continue;
    }
    const std::string text = take_text(rest, syntax == KESTRO_VFS_COMMAND_SYNTAX_WORDS_WITH_VARIABLES);
    line += text;
    outline += text;
  }
  return line;
}

std::string kestro_vfs_command_name_value(std::string name) {
  if (name.starts_with('-')) name.insert(0, "./");
  return name;
}

std::string kestro_vfs_command_template_quote(const std::string& word) {
  return glue::join(glue::split(spell(word, Place::kBare), "%"), "%%");
}

std::string kestro_vfs_command_template_expand_variables(std::string_view text) {
  std::string expanded;
  while (!text.empty()) expanded += take_text(text, true);
  return expanded;
}

std::optional<Values> kestro_vfs_command_split(const std::string& line, GError** error) {
  char** words = nullptr;
  if (!g_shell_parse_argv(line.c_str(), nullptr, &words, error)) return std::nullopt;
  return glue::take_strings(words);
}
