// Reads the start of a command line to learn in what quoting, and in what word, its next character will
// stand.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class KestroVfsShellScanner {
 public:
  // Who reads the line: g_shell_parse_argv, which knows only quotes and comments, or a real shell.
  enum class Reader { kWordSplitter, kShell };

  enum class Place {
    kBare,
    kSingleQuotes,
    kDoubleQuotes,
    kComment,
    kUnquotable,  // ${...}, $((...)), a here-document, or anywhere after $'...'
  };

  KestroVfsShellScanner(Reader reader, std::string_view line);

  Place place() const;

  // Whether the last character is a backslash that will take the next one.
  bool after_backslash() const { return after_backslash_; }

  // Whether the line ends in "$" or "$NAME", which the next character could continue.
  bool after_dollar() const { return after_dollar_; }

  // The current word so far, with its quoting removed.
  const std::string& word() const { return levels_.back().word; }

  // The text so far between open backquotes, as the shell will read it again.
  const std::optional<std::string>& backquoted() const { return backquoted_; }

  // When the current word is a command line for a further shell: that line so far.
  std::optional<std::string_view> inner_command() const;

 private:
  // The line itself, or an open substitution in it.
  struct Level {
    char closer = '\0';
    bool unquotable = false;
    Place quoting = Place::kBare;
    int open_parentheses = 0;
    int open_cases = 0;  // whose patterns end in a ")" that closes nothing
    bool in_word = false;
    std::string word;
    std::vector<std::string> earlier_words;  // of the current command
  };

  void read(char c);
  void read_escaped(char c);
  void read_backquoted(char c);
  void read_bare(char c);
  bool read_substitution(char c, bool directly_after_dollar);
  void read_operator(char c);
  void add_to_word(char c);
  void end_word();
  void open_level(char closer, bool unquotable);

  bool is_shell_;
  std::vector<Level> levels_{1};
  std::optional<std::string> backquoted_;
  char previous_ = '\n';
  bool after_backslash_ = false;
  bool after_dollar_ = false;
  bool here_document_announced_ = false;
  bool in_here_document_ = false;  // its end is not looked for
  bool ends_disputed_ = false;     // shells disagree on where a quoted text has ended
};
