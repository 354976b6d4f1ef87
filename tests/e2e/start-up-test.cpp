/*
 * Starts the built program with one command line after another and judges it from outside, by exit
 * status, output text and windows. Tests of a program that ends by itself call run() and look at
 * the collected output; the others construct a Program, wait for a title or message, send keys and
 * read the status from await_exit(). Relative names work because the program starts in the folder
 * where the test made its files. Preferences and applications are written before the program
 * starts, so that it finds them at start-up.
 */
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "program.h"

namespace e2e {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;
using testing::UnorderedElementsAre;
using namespace std::string_literals;

TEST(StartUp, OptionsThatOpenNothing) {
  test::start_display();
  const struct {
    std::vector<std::string> arguments;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {{"--version"}, 0, "Ostranel " OSTRANEL_VERSION " ", ""},
      {{"-V", "--internal-command", "ignored", "--sm-client-id=7", "-q"}, 0, "Ostranel ", ""},
      {{"--help"}, 0, "Usage:", ""},
      {{"--daemon", "--quit", "--sm-client-id", "7"}, 0, "", ""},
      {{"--no-such-option"}, 1, "", "Kestro: Unknown option --no-such-option"},
      {{"--internal-command"}, 1, "", "Kestro: Missing argument"},
      {{"--bulk-rename", "missing"}, 1, "", "Kestro: "},
  };
  for (const auto& expected : cases) {
    // The cases share the checks below, so a failure needs the command line to tell which case it
    // belongs to.
    SCOPED_TRACE(glue::join(expected.arguments, " "));
    const test::Output output = run(expected.arguments);
    EXPECT_EQ(output.status, expected.status);
    EXPECT_THAT(output.out, StartsWith(expected.out));
    EXPECT_THAT(output.err, StartsWith(expected.err));
    // StartsWith("") accepts any text, so an empty err in the table demands nothing by itself.
    // This check ties the error stream to the status: nothing at all on success, something on
    // failure.
    EXPECT_EQ(output.err.empty(), expected.status == 0) << output.err;
  }
}

TEST(StartUp, AWorkingFolderThatHasGoneIsReported) {
  test::start_display();
  const std::string here = glue::take_string(g_get_current_dir());
  ASSERT_EQ(mkdir("gone", 0700), 0);
  ASSERT_EQ(chdir("gone"), 0);
  // The absolute path still names the folder while the process stands inside it. Linux lets a
  // current folder be removed; asking for its path then fails with ENOENT, whose text ends the
  // message expected below.
  ASSERT_EQ(rmdir((here + "/gone").c_str()), 0);
  const test::Output output = run({"-B"});
  // Going back comes before the checks, so that the process is in an existing folder again
  // whatever they find.
  ASSERT_EQ(chdir(here.c_str()), 0);
  EXPECT_EQ(output.status, 1);
  EXPECT_EQ(output.err, "Kestro: Cannot open the working folder: No such file or directory\n");
}

TEST(StartUp, OnlyHelperCommandsRunWithoutADisplay) {
  // No start_display() comes first here, so "--version", which ends with 0 in the table above,
  // must end with 1.
  const test::Output version = run({"--version"});
  EXPECT_EQ(version.status, 1);
  EXPECT_THAT(version.err, HasSubstr("open display"));

  EXPECT_EQ(run({"--internal-command", "ostranel-vfs-mime-cleaner-1"}).status, 0);
  EXPECT_THAT(run({"--internal-command", "ostranel-vfs-pixbuf-thumbnailer-1"}).err, StartsWith("Usage:"));
  // A parent sees the low eight bits of an exit status, so 1000 arrives as 232.
  EXPECT_EQ(run({"--internal-command", "no-such-command"}).status, 1000 % 256);
}

TEST(StartUp, ExportsTheExtensionInterfaceForLoadableModules) {
  // nm ends each line with a space and the symbol's name. The leading space and the newline in the
  // patterns make the whole name match, not just a part of a longer one.
  EXPECT_THAT(test::run({"nm", "--dynamic", "--defined-only", executable()}).out,
              testing::AllOf(HasSubstr(" kestrox_provider_plugin_register_type\n"),
                             HasSubstr(" kestrox_property_page_new\n")));
}

// The user's shortcuts change only when the user changes them, and only those.
TEST(StartUp, ShowsTheWorkingFolderAndKeepsAShortcutAddedByHandMeanwhile) {
  const std::string shortcuts = test::home(".config/Kestro/accels.scm");
  Program program;
  await_folder("work");
  const std::string by_hand = "(gtk_accel_path \"<Actions>/KestroWindow/open-home\" \"<Alt>F5\")\n";
  // The window is already up, so the file changes behind the running program. Were the program to
  // write its own shortcuts on exit, the comparison at the end would no longer find these exact
  // bytes.
  test::write_file(shortcuts, by_hand);
  program.press("ctrl+shift+w");
  EXPECT_EQ(program.await_exit(), 0);
  EXPECT_EQ(program.errors(), "");
  EXPECT_EQ(test::read_file(shortcuts), by_hand);
}

TEST(StartUp, OpensEveryKindOfName) {
  for (const char* name : {"relative", "absolute", "a uri", "-dash"}) test::make_folder(name);
  // Each folder is named in a different way: by relative path, absolute path, URI with a space to
  // escape, and a leading dash, which needs "--" before it to be read as a name.
  const Program program({"relative", test::path("absolute"), test::uri(test::path("a uri")), "--", "-dash"});
  ASSERT_TRUE(test::run_until([] { return windows().size() == 4; }));
  // The four windows may appear in any order.
  EXPECT_THAT(titles(), UnorderedElementsAre("relative - File Manager", "absolute - File Manager",
                                             "a uri - File Manager", "-dash - File Manager"));
}

TEST(StartUp, AnOptionForADialogOpensOnlyThat) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--settings", ".", "missing"}, "File Manager Preferences"},
      {{"-S"}, "File Manager Preferences"},
      {{"--settings", "--bulk-rename"}, "Bulk Rename - Rename Multiple Files"},
      {{"-B"}, "Bulk Rename - Rename Multiple Files"},
      {{"-N", "--", test::write_file("a")}, "Rename Multiple Files"},
      {{"--bulk-rename-native"}, "Rename Multiple Files"},
  };
  for (const auto& [arguments, title] : cases) {
    const Program program(arguments);
    await_window(title);
    // The names after "--settings" could have led to a folder window or to an error about
    // "missing". One window in total shows that they were left alone, and that "--bulk-rename"
    // wins over "--settings" when both are given.
    EXPECT_EQ(windows().size(), 1u) << title;
  }
}

TEST(StartUp, AFileWithoutAnApplicationBringsUpTheChooser) {
  // The type is known but its list of applications is empty, which leaves the program nothing to
  // start.
  test::install_applications({{"sketch", {}}});
  const Program program({test::write_file("plan.sketch", "lines")});
  await_window("Open With");
}

TEST(StartUp, OneUnknownNameOpensNothing) {
  // The good name stands first on purpose: if names were opened one by one, a window for "." would
  // be up before "missing" failed.
  Program program({".", "missing"});
  await_message();
  EXPECT_THAT(titles(), ElementsAre("Ostranel - Error"));
  program.press("Return");
  EXPECT_EQ(program.await_exit(), 1);
  EXPECT_THAT(program.errors(), StartsWith("Kestro: Failed to open \"missing\": "));
}

TEST(StartUp, AFileGoesToItsApplicationAndNoWindowStays) {
  test::install_applications({{"memo", {"editor"}}});
  test::write_file("notes.memo", "words");
  Program program({"notes.memo"});
  // No key is sent, so the program has to end by itself once the file is handed over.
  EXPECT_EQ(program.await_exit(), 0);
  EXPECT_THAT(test::await_launches(1), ElementsAre("editor notes.memo"));
}

// Text holds what it likes: a desktop entry inside, or a server's word in its attribute that it is a folder.
TEST(StartUp, AFileOpensAsWhatItIsWhateverItHoldsOrItsAttributeSays) {
  const std::string data = test::home(".local/share/");
  test::write_file(data + "mime/globs", "application/x-desktop:*.desktop\n");
  // The s suffix keeps the zero bytes, without which the text would end after "MIME-Magic". Octal
  // 17 is 15, the length of "[Desktop Entry]".
  test::write_file(data + "mime/magic",
                   "MIME-Magic\0\n[50:application/x-desktop]\n>0=\0\17[Desktop Entry]\n"s);
  test::write_file(data + "applications/editor.desktop", test::recorder_entry("editor"));
  test::write_file(data + "applications/defaults.list",
                   "[Default Applications]\ntext/plain=editor.desktop\n");
  test::start_window_manager();  // which needs the installed data
  // Programs started from here on look for shared data under the test's own path, so the types and
  // the default application written above decide.
  g_setenv("XDG_DATA_DIRS", test::path("system").c_str(), TRUE);

  // The name has no suffix, so nothing but the content and the executable bits suggests a
  // launcher. It must still open in the editor as text.
  test::write_file("invoice", test::recorder_entry("fetch"), 0755);
  test::write_file("page", "<p>words</p>\n");
  // Some file systems keep no user attributes; there the case cannot be set up and is skipped.
  if (setxattr("page", "user.mime_type", "inode/directory", strlen("inode/directory"), 0) != 0)
    GTEST_SKIP() << g_strerror(errno);
  for (const char* name : {"invoice", "page"}) {
    Program program({name});
    EXPECT_EQ(program.await_exit(), 0) << name;
  }
  EXPECT_THAT(test::await_launches(2), ElementsAre("editor invoice", "editor page"));
}

TEST(StartUp, AFileThatFailsToOpenSkipsTheRestButIsNoFailure) {
  test::install_applications({{"memo", {"editor"}}});
  // The script exists and is executable, but its interpreter does not exist, so starting it fails.
  test::write_file(test::home(".bin/editor"), "#!/no/such/interpreter\n", 0755);
  Program program({test::write_file("notes.memo", "words"), "."});
  await_message();
  program.press("Return");
  // Nobody closes a window for ".", so an exit here also shows that the folder after the failing
  // file was not opened.
  EXPECT_EQ(program.await_exit(), 0);
}

TEST(StartUp, TheDesktopCoversTheScreenAndOpensFoldersInWindows) {
  test::make_folder("Desktop/only");
  Program program({"--desktop", "Desktop"});
  ASSERT_TRUE(test::run_until([] { return !windows().empty(); }));
  program.rest();
  const Window desktop = windows().front();
  EXPECT_EQ(desktop.type, GDK_WINDOW_TYPE_HINT_DESKTOP);
  EXPECT_EQ(desktop.area.width, gdk_screen_width());
  EXPECT_EQ(desktop.area.height, gdk_screen_height());

  program.click(desktop, 600, 600);
  // The folder is the desktop's single item, so selecting everything and pressing Return opens
  // just that. The count of two windows below shows that ctrl+n opened none here.
  program.press("ctrl+n ctrl+a Return");
  EXPECT_EQ(await_folder("only").type, GDK_WINDOW_TYPE_HINT_NORMAL);
  EXPECT_EQ(windows().size(), 2u);
  program.press("ctrl+shift+w");
  EXPECT_EQ(program.await_exit(), 0);
  EXPECT_EQ(program.errors(), "");
}

TEST(StartUp, LaterWindowsCanRunInProcessesOfTheirOwn) {
  write_preferences({"InNewProcess=TRUE"});
  Program program;
  const Window first = await_folder("work");
  program.press("ctrl+n");
  ASSERT_TRUE(test::run_until([] { return windows().size() == 2; }));
  // The keys must reach the first window, whichever has the focus after the second one appeared.
  test::xdotool({"windowactivate", "--sync", first.id});
  program.press("ctrl+shift+w");
  EXPECT_EQ(program.await_exit(), 0);
  // The first process has ended and one window is left, so that window belongs to another process.
  EXPECT_TRUE(test::run_until([] { return windows().size() == 1; }));
}

}  // namespace
}  // namespace e2e
