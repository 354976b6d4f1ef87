/*
 * Works the program's dialogs by keyboard and mouse: choosing an application, file properties and
 * preferences. What a dialog did is checked outside it, in recorded launches, in files and their
 * modes, and in the windows left open. Where a choice has to last, a second program is started
 * after the first has exited, so that it can know the choice only from what was saved.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "program.h"

namespace e2e {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST(Dialogs, ACommandChosenOnceOpensTheTypeFromThenOn) {
  for (const char* name : {"first.unheard", "second.unheard"}) test::write_file(name, "\1\2\3\xff");
  const std::string viewer = test::write_recorder(test::home("viewer"));
  {
    Program program({"first.unheard"});
    const Window dialog = await_window("Open With");
    program.click(dialog, 60, dialog.area.height - 90);  // "Use a custom command"
    // The dialog grows when the click unfolds the command entry. Typing before that would miss the
    // entry.
    ASSERT_TRUE(test::run_until([&] { return windows().back().area.height > dialog.area.height; }));
    program.type(test::quote(viewer) + " --flag");
    program.press("Return");
    EXPECT_THAT(test::await_launches(1), ElementsAre("viewer --flag first.unheard"));
    EXPECT_EQ(program.await_exit(), 0);
    EXPECT_EQ(program.errors(), "");
  }
  // Another file of the same extension, opened by a new process: it must reach the viewer, flag
  // included, without the dialog.
  EXPECT_EQ(run({"second.unheard"}).status, 0);
  EXPECT_EQ(test::await_launches(2).back(), "viewer --flag second.unheard");
}

TEST(Dialogs, PropertiesRenameAFileMakeItAProgramAndGoWithIt) {
  test::write_file("draft.sh", "#!/bin/sh\n");
  Program program;
  await_folder("work");
  program.press("ctrl+a alt+Return");
  await_window("draft.sh - Properties");
  // Typing replaces only the part of the name before the extension, so "final" turns draft.sh into
  // final.sh.
  program.type("final");
  program.press("Return");
  await_window("final.sh - Properties");
  EXPECT_THAT(test::list_folder("."), ElementsAre("final.sh"));

  program.press("ctrl+Next ctrl+Next alt+r");
  EXPECT_TRUE(test::run_until([] { return access("final.sh", X_OK) == 0; }));

  // With its file gone the dialog has to close by itself, which leaves the folder's window as the
  // only title.
  unlink("final.sh");
  await_folder("work");
  EXPECT_THAT(titles(), ElementsAre("work - File Manager"));
}

// Looking at a launcher writes nothing and trusts nothing, even where a value is longer than an entry holds.
TEST(Dialogs, PropertiesOfALauncherChangeNothingUnlessEdited) {
  // The command comes to 70008 characters, while a GtkEntry holds at most 65535. If the dialog
  // wrote back what its entry shows, the file would lose its end.
  const std::string command = "probe '" + std::string(70000, 'x') + "'";
  const std::string content = "[Desktop Entry]\nType=Application\nName=Probe\nExec=" + command + "\n";
  test::write_file("probe.desktop", content, 0644);
  Program program;
  await_folder("work");
  program.press("ctrl+a alt+Return");
  await_window("probe.desktop - Properties");      // a launcher that nobody trusted goes by its file name
  program.press("ctrl+Next ctrl+Next ctrl+Next");  // the launcher's own page
  // Moves the focus through the page's fields without typing, so that a field that saves when it
  // loses the focus would give itself away.
  program.press("Tab Tab Tab Tab Tab Tab Tab Tab Escape");
  ASSERT_TRUE(test::run_until([] { return titles().size() == 1; }));
  program.rest();
  // Sizes are compared first, and the contents only as true or false, so that a failure does not
  // print 70 kB twice.
  EXPECT_EQ(test::read_file("probe.desktop").size(), content.size());
  EXPECT_TRUE(test::read_file("probe.desktop") == content);
  struct stat status {};
  ASSERT_EQ(stat("probe.desktop", &status), 0);
  // The mask drops the file type bits. Marking the launcher as trusted by making it executable
  // would show up here as a changed mode.
  EXPECT_EQ(status.st_mode & 07777, 0644u);
}

TEST(Dialogs, SettingsOutliveTheProgram) {
  {
    Program program({"--settings"});
    await_window("File Manager Preferences");
    program.press("ctrl+Next ctrl+Next alt+n ctrl+w");
    EXPECT_EQ(program.await_exit(), 0);
  }
  EXPECT_THAT(test::read_file(test::home(".config/Kestro/kestrorc")), HasSubstr("AlwaysNewWindow=TRUE"));

  test::make_folder("inner");
  Program program;
  await_folder("work");
  program.press("ctrl+a Return");
  await_folder("inner");
  // The folder opened in a window of its own beside the first, so the new process did read the
  // saved setting.
  EXPECT_EQ(windows().size(), 2);

  // Taking it back from the menu works at once.
  program.press("alt+e e");
  await_window("File Manager Preferences");
  // The same keys as before, which now switch the option off again.
  program.press("ctrl+Next ctrl+Next alt+n ctrl+w");
  await_folder("inner");
  program.press("alt+Home");
  await_folder("home");
  // Still two: going home reused the window of "inner" and opened no third.
  EXPECT_EQ(windows().size(), 2);
}

}  // namespace
}  // namespace e2e
