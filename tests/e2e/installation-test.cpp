/*
 * Installs the build into a folder in the sandbox before each test, then checks the files that
 * land there and runs the program from there. The tests compare the manual with the help calls in
 * the source, and watch the installed program pick up a translation and open its manual.
 */
#include <regex>

#include "program.h"

namespace e2e {
namespace {

class Installation : public testing::Test {
 protected:
  void SetUp() override {
    const test::Output output = test::run({"cmake", "--install", test::build_path(""), "--prefix", prefix});
    ASSERT_EQ(output.status, 0) << output.err;
    use_executable(prefix + "/bin/Ostranel");
  }

  // The space makes the paths below need quoting, and escaping in the manual's URI. Declared
  // before share, which is built from it.
  const std::string prefix = test::home("a prefix");
  const std::string share = prefix + "/share/";
};

TEST_F(Installation, HasALauncherAnIconAndAManPage) {
  const test::Output validation =
      test::run({"desktop-file-validate", share + "applications/Ostranel.desktop"});
  EXPECT_EQ(validation.status, 0) << validation.out;
  for (const char* name :
       {"icons/hicolor/48x48/apps/Ostranel.png", "man/man1/Ostranel.1",
        "pixmaps/Ostranel/Ostranel-about-logo.png", "pixmaps/Ostranel/Ostranel-fallback-icon.png",
        "pixmaps/ostranel/qel-thumbnail-frame.png"})
    EXPECT_TRUE(test::exists(share + name)) << name;
}

TEST_F(Installation, TheManualHasEveryPageAndAnchorThatTheCodeAsksFor) {
  const std::string calls =
      test::run({"grep", "-rh", "kestro_dialogs_show_help(", test::source_path("src")}).out;
  // Group 1 is the page and group 2 the optional anchor: show_help(window, "a", "b") needs id="b"
  // in a.html, and without a quoted anchor an <h1> is enough.
  const std::regex call(R"re(show_help\(\w+, "([-\w]+)", (?:"([-\w]+)")?)re");
  int found = 0;
  for (std::sregex_iterator match(calls.begin(), calls.end(), call), end; match != end; ++match, ++found) {
    const std::string page = test::read_file(share + "doc/Ostranel/html/C/" + match->str(1) + ".html");
    EXPECT_THAT(page, testing::HasSubstr((*match)[2].matched ? "id=\"" + match->str(2) + '"' : "<h1>"))
        << match->str();
  }
  // Without a minimum, a search that matches nothing would pass.
  EXPECT_GE(found, 4);
}

TEST_F(Installation, TheInstalledCopyFindsItsTranslationsAndItsManual) {
  const std::string translation = test::write_file("de.po", R"(msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

msgid "File Manager"
msgstr "Dateiübersicht"
)");
  const std::string catalogue = test::make_folder(share + "locale/de/LC_MESSAGES") + "/Ostranel.mo";
  ASSERT_EQ(test::run({"msgfmt", "-o", catalogue, translation}).status, 0);
  test::use_messages_locale("de_DE.UTF-8");
  // Writes no newline after its argument, so the file can equal the URI exactly.
  const std::string browser =
      test::write_file("browser", "#!/bin/sh\nprintf %s \"$1\" >\"$HOME/opened\"\n", 0755);
  test::write_file(test::home(".config/mivo4/helpers.rc"), "WebBrowser=" + browser);

  Program program;
  // await_folder() would wait for the untranslated title.
  await_window("work - Dateiübersicht");
  program.press("F1");
  EXPECT_TRUE(comes_to_hold(test::home("opened"),
                            test::uri(test::home("a prefix/share/doc/Ostranel/html/C/index.html"))));
}

}  // namespace
}  // namespace e2e
