// Fills the field codes of a command template so that no value can add an argument or run a command.
//
// The expander follows the template's own quoting: %f, "%f" and '%f' all give the bare value. Where the
// code stands in a command line that is read a second time (sh -c 'cat %f', xterm -e "vi %f", backquotes),
// the value is quoted for that reader as well. Where no quoting is safe (${...}, $((...)), a here-document,
// and anywhere after $'...', whose end depends on the shell that reads it), the expansion fails with
// G_SHELL_ERROR_BAD_QUOTING.
//
// "%%" is a percent sign, and so is a "%" at the very end.
#pragma once

#include <glib.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum KestroVfsCommandSyntax {
  // For g_shell_parse_argv.
  KESTRO_VFS_COMMAND_SYNTAX_WORDS,
  // The same, after $NAME and ${NAME} are replaced from the environment and each backslash has given way
  // to the character that follows it.
  KESTRO_VFS_COMMAND_SYNTAX_WORDS_WITH_VARIABLES,
  // For /bin/sh -c.
  KESTRO_VFS_COMMAND_SYNTAX_SHELL,
};

// Appends the unquoted values of the code that follows a "%"; none for an unknown code. Each value becomes
// an argument, except in the middle of a quoted text, where spaces join them. False ends the expansion.
using KestroVfsCommandFields =
    std::function<bool(char code, std::vector<std::string>& values, GError** error)>;

[[nodiscard]] std::optional<std::string> kestro_vfs_command_template_expand(
    std::string_view command_template, KestroVfsCommandSyntax syntax, const KestroVfsCommandFields& fields,
    GError** error);

// A file's bare name as a value, for the codes that run in the file's folder: one that starts with "-" gets
// "./" in front, so that no program takes it for an option.
std::string kestro_vfs_command_name_value(std::string name);

// The piece of a template that stands for exactly this one word, in the syntaxes without variables.
std::string kestro_vfs_command_template_quote(const std::string& word);

// Only the replacing of variables and backslashes; a "%" is an ordinary character.
std::string kestro_vfs_command_template_expand_variables(std::string_view text);

// g_shell_parse_argv. A result has at least one word.
[[nodiscard]] std::optional<std::vector<std::string>> kestro_vfs_command_split(const std::string& line,
                                                                               GError** error);
