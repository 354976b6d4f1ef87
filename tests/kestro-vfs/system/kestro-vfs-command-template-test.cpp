/*
 * Checks that file names put into a command template reach the program unchanged, whatever
 * characters they hold. A template is expanded to a command line, which is then really run, by a
 * shell or by splitting it into words, and the printed arguments are compared with the names.
 * Names that would create a file called "ran" if a shell obeyed them show whether quoting held.
 */
#include "kestro-vfs/system/kestro-vfs-command-template.h"

#include "support/support.h"

namespace {

using Words = std::vector<std::string>;

// None of these may end in a newline, since $( ) and backquotes strip trailing newlines and the
// comparison would fail for that alone.
const Words kHostileNames = {"a b",     "$(touch ran)", "`touch ran`",     "a;touch ran",     "';touch ran;'",
                             "\\",      "(touch ran)",  "\";touch ran;\"", "\\';touch ran #", "a\ntouch ran",
                             "%f $x *", "#\xff"};

std::optional<std::string> expand(const char* text, KestroVfsCommandSyntax syntax, const Words& names,
                                  GError** error = nullptr) {
  // Only %f has values; any other code is accepted and stays empty.
  const auto fields = [&](char code, Words& values, GError**) {
    if (code == 'f') values = names;
    return true;
  };
  return kestro_vfs_command_template_expand(text, syntax, fields, error);
}

// What the command really prints.
std::string run(const char* text, KestroVfsCommandSyntax syntax, const Words& names) {
  // If expansion or splitting fails, the command false runs and prints nothing, so the comparison
  // with the expected text fails.
  const std::string line = expand(text, syntax, names).value_or("false");
  if (syntax == KESTRO_VFS_COMMAND_SYNTAX_SHELL) return test::run({"/bin/sh", "-c", line}).out;
  return test::run(kestro_vfs_command_split(line, nullptr).value_or(Words{"false"})).out;
}

// "@" in what is printed stands for the name.
void expect_names_arrive(const char* text, KestroVfsCommandSyntax syntax, const char* printed) {
  for (const std::string& name : kHostileNames)
    EXPECT_EQ(run(text, syntax, {name}), glue::join(glue::split(printed, "@"), name)) << text;
  EXPECT_FALSE(test::exists("ran")) << text;
}

TEST(CommandTemplate, AnyNameArrivesAsOneArgument) {
  // The template's %% becomes %, and printf repeats its [%s] for each argument, so the brackets
  // show where arguments begin and end. A script after sh -c is parsed a second time and needs a
  // second layer of quoting, also when options are bundled as in -ec. The -c given to printf is
  // plain text and gets none.
  const char* const cases[][2] = {
      {R"(printf [%%s] %f "%f" '%f')", "[@][@][@]"},
      {R"(printf [%%s] "it's %f." 'a "%f"' -c "%f")", "[it's @.][a \"@\"][-c][@]"},
      {R"(printf [%%s] \%f "\%f" "$%f" $%f)", "[\\@][\\@][$@][$@]"},
      {R"(printf [%%s] a # it's %f)", "[a]"},
      {R"(sh -c 'printf [%%s] %f "%f" "$1"' sh "%f")", "[@][@][@]"},
      {R"(env bash -o pipefail -ec -- "printf [%%s] %f '%f' \"%f\" \"\$%f\"")", "[@][@][@][$@]"},
      {R"(sh -c "sh -c 'printf [%%s] %f'")", "[@]"},
      {R"(sh -c printf\ [%%s]\ %f)", "[@]"},
  };
  for (const auto& [text, printed] : cases) {
    expect_names_arrive(text, KESTRO_VFS_COMMAND_SYNTAX_WORDS, printed);
    expect_names_arrive(text, KESTRO_VFS_COMMAND_SYNTAX_SHELL, printed);
  }
}

TEST(CommandTemplate, ShellSubstitutionsAreFollowed) {
  // A name inside $( ) or backquotes is quoted for that inner command. In the first row the inner
  // printf receives two arguments and joins them to @@, and the outer text adds a space and the
  // third. The bracket after "a" in the case statement must not be taken for the end of $( ).
  const char* const cases[][2] = {
      {R"x(printf [%%s] "$(printf %%s %f "%f") %f")x", "[@@ @]"},
      {R"(printf [%%s] "`printf %%s %f \"%f\"` %f")", "[@@ @]"},
      {R"(x=`printf %%s '%f'`; printf [%%s] "$x%f" "${x}" $((1 + (2))) %f)", "[@@][@][3][@]"},
      {R"x(printf [%%s] "$(case a in a) printf %%s %f;; esac) %f")x", "[@ @]"},
      {R"((true) && eval printf [%%s] %f; printf [%%s] %f)", "[@][@]"},
  };
  for (const auto& [text, printed] : cases)
    expect_names_arrive(text, KESTRO_VFS_COMMAND_SYNTAX_SHELL, printed);
}

TEST(CommandTemplate, OnlyCommandLinesAreQuotedTwice) {
  // The last argument shows the layers left after one split. Text for xterm -e or ssh is parsed
  // again, so its quotes remain; after sh convert.sh, -c belongs to the script and the name
  // arrives bare.
  const char* const cases[][2] = {
      {R"(xterm -e "vi %f")", "vi 'a;b'"},     {"terminal --command='vi %f'", "--command=vi 'a;b'"},
      {"ssh host 'cat %f'", "cat 'a;b'"},      {"su root -c %f", "'a;b'"},
      {"sh convert.sh -c %f", "a;b"},          {R"(echo -e "Name: %f")", "Name: a;b"},
      {R"(cp x "Copy of %f")", "Copy of a;b"},
  };
  for (const auto& [text, last_argument] : cases) {
    const std::string line = expand(text, KESTRO_VFS_COMMAND_SYNTAX_WORDS, {"a;b"}).value_or("");
    EXPECT_EQ(kestro_vfs_command_split(line, nullptr).value_or(Words{""}).back(), last_argument);
  }
}

// A code that is a whole word, quoted or not, becomes one argument for each name. Within longer
// text the names are joined by spaces, so "all: %f" stays a single argument.
TEST(CommandTemplate, ListsAreSeparateArgumentsExceptInsideText) {
  EXPECT_EQ(run(R"(printf [%%s] %f "%f" '%f' "all: %f")", KESTRO_VFS_COMMAND_SYNTAX_SHELL, {"a b", "c"}),
            "[a b][c][a b][c][a b][c][all: a b c]");
}

TEST(CommandTemplate, RefusesPlacesThatCannotBeQuoted) {
  // These are defaults inside ${ }, arithmetic, $' ' quoting, even elsewhere on the line or in a
  // nested script, and here-documents. Expansion must fail with an error and return no line at
  // all.
  for (const char* text : {R"(echo "${x:-"%f"}")", "echo $((%f))", "echo $'%f'", R"(probe $'it\'s' %f)",
                           R"(sh -c "echo \$'x' %f")", "cat <<E\n%f\nE"}) {
    glue::Error error;
    EXPECT_EQ(expand(text, KESTRO_VFS_COMMAND_SYNTAX_SHELL, {"a"}, error.out()), std::nullopt) << text;
    EXPECT_TRUE(error.matches(G_SHELL_ERROR, G_SHELL_ERROR_BAD_QUOTING));
  }
}

TEST(CommandTemplate, VariablesCountAsTemplateText) {
  // The quote in this value opens a word that the quote after the template's own %f closes, so
  // both land in one argument. The %f from the variable is printed as it stands; only the
  // template's own becomes the name. An unset variable gives nothing, and the lone $ and the final
  // backslash are dropped.
  g_setenv("OPEN", "'%f", TRUE);
  expect_names_arrive(R"(printf [%%s] ${UNSET}x$ \$OPEN $OPEN %f'\)",
                      KESTRO_VFS_COMMAND_SYNTAX_WORDS_WITH_VARIABLES, "[x][$OPEN][%f @]");
}

}  // namespace
