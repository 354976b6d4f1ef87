#include "kestro-vfs/system/kestro-vfs-shell-scanner.h"

#include <glib.h>

#include <algorithm>
#include <utility>

namespace {

using Words = std::vector<std::string>;

// Programs that take a command line after -c: shells before any operand, the others also after one.
constexpr std::string_view kShells[] = {"sh",  "ash",  "bash", "csh",  "dash", "fish",
                                        "ksh", "mksh", "tcsh", "yash", "zsh",  "$SHELL"};
constexpr std::string_view kShellStarters[] = {"su", "runuser", "flock", "script"};

// Programs that take their arguments for a command line.
constexpr std::string_view kEvaluators[] = {"eval", "trap",   "ssh",   "watch",
                                            "gksu", "gksudo", "kdesu", "tmux"};

// Options with which terminals and interpreters take a command, but other programs take anything.
constexpr std::string_view kCommandOptions[] = {"-c", "-e", "-x", "--command", "--execute"};
constexpr std::string_view kJoinedCommandOptions[] = {"--command=", "--execute="};

// Everyday programs for which those options mean something else.
constexpr std::string_view kPlainPrograms[] = {"echo", "printf", "grep", "sed", "test", "[", "[["};

bool is_any_of(char c, std::string_view characters) {
  return characters.find(c) != std::string_view::npos;
}

template <typename Table>
bool contains(const Table& table, std::string_view word) {
  return std::find(std::begin(table), std::end(table), word) != std::end(table);
}

std::string_view base_name(std::string_view word) {
  return word.substr(word.rfind('/') + 1);
}

template <typename Table>
bool names_any(const Words& words, const Table& programs) {
  return std::any_of(words.begin(), words.end(),
                     [&](const auto& word) { return contains(programs, base_name(word)); });
}

bool is_shell_command_option(std::string_view word) {
  return word == "--command" ||
         (word.starts_with('-') && !word.starts_with("--") && word.find('c') != std::string_view::npos);
}

// Whether the words end like "sh -c", "bash -o pipefail -lc --" or "su root -c".
bool shell_awaits_command(const Words& words) {
  bool has_option = false;
  for (size_t i = words.size(); i-- > 0;) {
    const bool is_option_value = i > 0 && words[i - 1].starts_with('-') && words[i - 1].ends_with('o');
    if (contains(kShells, base_name(words[i]))) return has_option;
    if (words[i].starts_with('-'))
      has_option = has_option || is_shell_command_option(words[i]);
    else if (!is_option_value)
      return has_option && names_any(words, kShellStarters);
  }
  return false;
}

}  // namespace

KestroVfsShellScanner::KestroVfsShellScanner(Reader reader, std::string_view line)
    : is_shell_(reader == Reader::kShell) {
  for (char c : line) {
    read(c);
    previous_ = c;
  }
}

KestroVfsShellScanner::Place KestroVfsShellScanner::place() const {
  const auto unquotable = [](const Level& level) { return level.unquotable; };
  if (in_here_document_ || ends_disputed_ || std::any_of(levels_.begin(), levels_.end(), unquotable))
    return Place::kUnquotable;
  return levels_.back().quoting;
}

std::optional<std::string_view> KestroVfsShellScanner::inner_command() const {
  const Words& earlier = levels_.back().earlier_words;
  const std::string_view current = word();
  if (earlier.empty()) return std::nullopt;
  if (shell_awaits_command(earlier) || earlier.front() == "eval") return current;

  // Other programs are less certain. A word counts when the template has begun it like a command line,
  // so that `gcc -c "%f"` still gets a bare name.
  if (current.find_first_of(" \t\n(") == std::string_view::npos) return std::nullopt;
  for (std::string_view option : kJoinedCommandOptions) {
    if (current.starts_with(option)) return current.substr(option.size());
  }
  if (names_any(earlier, kEvaluators)) return current;
  if (contains(kCommandOptions, earlier.back()) && !names_any(earlier, kPlainPrograms)) return current;
  return std::nullopt;
}

void KestroVfsShellScanner::read(char c) {
  Level& level = levels_.back();
  const bool directly_after_dollar = after_dollar_ && previous_ == '$';
  after_dollar_ = after_dollar_ && (g_ascii_isalnum(c) || c == '_');

  if (level.quoting == Place::kComment) {
    if (c != '\n') return;
    level.quoting = Place::kBare;
    if (is_shell_) read_operator(c);
  } else if (level.quoting == Place::kSingleQuotes) {
    if (c == '\'')
      level.quoting = Place::kBare;
    else
      add_to_word(c);
  } else if (std::exchange(after_backslash_, false)) {
    read_escaped(c);
  } else if (c == '\\') {
    after_backslash_ = true;
  } else if (backquoted_) {
    read_backquoted(c);
  } else if (is_shell_ && read_substitution(c, directly_after_dollar)) {
    return;
  } else if (level.quoting == Place::kBare) {
    read_bare(c);
  } else if (c == '"') {
    level.quoting = Place::kBare;
  } else {
    add_to_word(c);
  }
}

void KestroVfsShellScanner::read_escaped(char c) {
  const bool in_quotes = levels_.back().quoting == Place::kDoubleQuotes;
  const bool special = is_any_of(c, "$`\\") || (in_quotes && c == '"');
  if (backquoted_) {
    if (!special) *backquoted_ += '\\';
    *backquoted_ += c;
  } else if (c != '\n') {
    if (in_quotes && !special) add_to_word('\\');
    add_to_word(c);
  } else if (in_quotes && !is_shell_) {
    add_to_word(c);
  }
}

void KestroVfsShellScanner::read_backquoted(char c) {
  if (c == '`')
    backquoted_.reset();
  else
    *backquoted_ += c;
}

// Handles what a shell treats alike inside and outside double quotes; false for any other character.
bool KestroVfsShellScanner::read_substitution(char c, bool directly_after_dollar) {
  const Level& level = levels_.back();
  const bool bare = level.quoting == Place::kBare;
  if (level.closer == '\'') {
    if (c == '\'') levels_.pop_back();
  } else if (c == '$') {
    add_to_word(c);
    after_dollar_ = !directly_after_dollar;
  } else if (c == '`') {
    add_to_word('$');
    backquoted_.emplace();
  } else if (directly_after_dollar && c == '(') {
    open_level(')', false);
  } else if (directly_after_dollar && c == '{') {
    open_level('}', true);
  } else if (directly_after_dollar && c == '[') {
    open_level(']', true);
  } else if (directly_after_dollar && c == '\'' && bare) {
    // Some shells take a backslash in it for an escape, others read a plain single quote after a "$".
    open_level('\'', true);
    ends_disputed_ = true;
  } else {
    return false;
  }
  return true;
}

void KestroVfsShellScanner::read_bare(char c) {
  Level& level = levels_.back();
  const bool starts_comment = is_shell_ ? !level.in_word && !level.unquotable : is_any_of(previous_, " \n");
  if (c == '\'' || c == '"') {
    level.quoting = c == '"' ? Place::kDoubleQuotes : Place::kSingleQuotes;
    level.in_word = true;
  } else if (c == '#' && starts_comment) {
    level.quoting = Place::kComment;
  } else if (is_shell_ && is_any_of(c, "\n;&|<>()")) {
    read_operator(c);
  } else if (is_any_of(c, " \t\n")) {
    end_word();
  } else if (levels_.size() > 1 && c == level.closer) {
    levels_.pop_back();
  } else {
    add_to_word(c);
  }
}

void KestroVfsShellScanner::read_operator(char c) {
  end_word();
  Level& level = levels_.back();
  if (c == '<' && previous_ == '<') here_document_announced_ = true;
  if (c == '<' || c == '>' || (c == '&' && is_any_of(previous_, "<>"))) return;  // the command goes on

  level.earlier_words.clear();
  if (c == '\n') {
    in_here_document_ = here_document_announced_;
  } else if (c == '(' && previous_ == '(') {
    open_level(')', true);
  } else if (c == '(') {
    ++level.open_parentheses;
  } else if (c == ')' && level.open_parentheses > 0) {
    --level.open_parentheses;
  } else if (c == ')' && level.closer == ')' && level.open_cases == 0) {
    levels_.pop_back();
  }
}

void KestroVfsShellScanner::add_to_word(char c) {
  levels_.back().word += c;
  levels_.back().in_word = true;
}

void KestroVfsShellScanner::end_word() {
  Level& level = levels_.back();
  if (!std::exchange(level.in_word, false)) return;
  if (level.earlier_words.empty() && level.word == "case") ++level.open_cases;
  if (level.earlier_words.empty() && level.word == "esac" && level.open_cases > 0) --level.open_cases;
  level.earlier_words.push_back(std::exchange(level.word, {}));
}

void KestroVfsShellScanner::open_level(char closer, bool unquotable) {
  add_to_word('_');  // stands for whatever the substitution will give
  Level& level = levels_.emplace_back();
  level.closer = closer;
  level.unquotable = unquotable;
}
