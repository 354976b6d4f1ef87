/*
 * Runs the tidier of user-created launchers in this process and checks the folder, the launchers
 * and defaults.list afterwards. It merges launchers that share a command, deletes those that
 * cannot run, and brings the lists into line with what is left. The last test covers the way it is
 * started instead: a timer, set up when the database loads its lists, runs it as a command of the
 * program's executable.
 */
#include "kestro-vfs/mime/kestro-vfs-mime-cleaner.h"

#include "kestro-vfs/system/kestro-internal-command.h"
#include "mime-fixture.h"

namespace {

class MimeCleaner : public MimeFixture {
 protected:
  MimeCleaner() { install_only({"update-desktop-database", "tool"}); }

  static std::string file(const std::string& name) { return user("applications/" + name); }
  static int clean() { return kestro_vfs_mime_cleaner_main(0, nullptr); }

  // One list of types ends in a semicolon and the other does not, so merging has to join "a/x" and
  // "b/y;" into "a/x;b/y;" without a lost or doubled separator.
  static void write_twins() {
    write_entry(file("tool-usercreated.desktop"), "Exec=tool\nMimeType=a/x");
    write_entry(file("tool-usercreated-1.desktop"), "Exec=tool\nMimeType=b/y;");
  }
};

// Only the lines of what it merged change: an id that this process cannot load may serve another.
TEST_F(MimeCleaner, MergesLaunchersWithOneCommand) {
  write_twins();
  // Both this launcher and the next share the command of the twins and must survive: one belongs
  // to the system, and the other has a line that is no key, so it cannot be loaded.
  write_entry(system("applications/other.desktop"), "Exec=tool");
  write_entry(file("stray.desktop"), "Exec=tool\nno key here");
  const std::string untouched =
      "c/z=gone.desktop\nimage/png=my viewer.desktop;viewer.desktop\na/y=stray.desktop\n"
      "[Added Associations]\nd/w=other.desktop\n";
  test::write_file(file("defaults.list"),
                   "# mine\n[Default Applications]\n"
                   "b/y=tool-usercreated-1.desktop;gone.desktop;other.desktop;tool-usercreated.desktop\n" +
                       untouched);
  EXPECT_EQ(clean(), 0);
  EXPECT_EQ(test::list_folder(file("")),
            (Strings{"defaults.list", "stray.desktop", "tool-usercreated.desktop"}));
  EXPECT_THAT(test::read_file(file("tool-usercreated.desktop")), testing::HasSubstr("\nMimeType=a/x;b/y;\n"));
  // In the line of b/y the id of the deleted twin turns into that of the kept one. The kept id at
  // the end is then a duplicate and goes, while gone.desktop and other.desktop keep their places.
  EXPECT_EQ(test::read_file(file("defaults.list")),
            "# mine\n[Default Applications]\nb/y=tool-usercreated.desktop;gone.desktop;other.desktop\n" +
                untouched);
  // So that the launcher that is left is offered for both types.
  EXPECT_THAT(test::read_file("runs"), testing::StartsWith("[" + user("applications")));
}

TEST_F(MimeCleaner, DeletesOnlyLaunchersThatCannotRun) {
  kestro_internal_command_set_table({{"built_in", nullptr}});
  // The first two go: one names a missing program, the other has no command. The next two would
  // fail as well but lack the name of a user-created launcher, "-usercreated" with an optional
  // number right before ".desktop". The last two stay because a variable in the command cannot be
  // ruled out as a program, and because "built-in" is in the table of internal commands as
  // "built_in".
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"a-usercreated.desktop", "Exec=gone %f", false},
      {"b-usercreated-12.desktop", "Icon=x", false},
      {"c-usercreated.desktop.bak", "Exec=gone", true},
      {"d.desktop", "Exec=gone", true},
      {"e-usercreated.desktop", "Exec=$PATH/tool", true},
      {"f-usercreated.desktop", "X-Ostranel-Command-Exec=built-in", true},
  };
  for (const auto& [name, keys, stays] : cases) write_entry(file(name), keys);
  test::write_file(file("defaults.list"), "a/x=a-usercreated.desktop;e-usercreated.desktop\n");
  EXPECT_EQ(clean(), 0);
  for (const auto& [name, keys, stays] : cases) EXPECT_EQ(test::exists(file(name)), stays) << name;
  EXPECT_EQ(test::read_file(file("defaults.list")), "a/x=e-usercreated.desktop\n");
  EXPECT_THAT(test::read_file("runs"), testing::StartsWith("[" + user("applications")));
}

TEST_F(MimeCleaner, DeletesNothingThatItCouldNotSave) {
  write_twins();
  const std::string before = test::read_file(file("tool-usercreated.desktop"));
  test::limit_file_size(30);  // enough for an empty list, but not for the merged launcher
  const int status = clean();
  test::limit_file_size(-1);
  EXPECT_EQ(status, 1);
  // The merged launcher must be saved before its twin is deleted. If it were the other way round,
  // this failure would lose the type b/y.
  EXPECT_EQ(test::read_file(file("tool-usercreated.desktop")), before);
  EXPECT_TRUE(test::exists(file("tool-usercreated-1.desktop")));

  unlink(file("defaults.list").c_str());
  // A folder in place of the list makes that step fail, now without a size limit. The twin must
  // remain, as a list that was not updated could still name it.
  test::make_folder(file("defaults.list"));
  EXPECT_EQ(clean(), 1);
  EXPECT_TRUE(test::exists(file("tool-usercreated-1.desktop")));
}

// Every few minutes the program runs the tidier as a command of its own executable. The timer is made due
// at once rather than waited for.
TEST_F(MimeCleaner, TheTimerRunsTheProgramsOwnCommand) {
  const std::string prefix = test::path("installed");
  test::write_file(prefix + "/bin/Ostranel",
                   "#!/bin/sh\necho \"$*\" > " + test::quote(test::path("ran")) + "\n", 0755);
  g_setenv("OSTRANEL_PREFIX", prefix.c_str(), TRUE);
  kestro_internal_command_set_table({{"ostranel_vfs_mime_cleaner_1", nullptr}});
  (void)kestro_vfs_mime_database_get_applications(database(), info("a/x"));  // loads the lists

  GSource* timer = nullptr;
  // The timer's id is not known here, so the sources of the default main context are tried in turn
  // for one of low priority that is due in more than a minute. The upper bound ends the search if
  // there is none, and the assertion then fails.
  for (guint id = 1; id < 100000 && !timer; ++id) {
    GSource* source = g_main_context_find_source_by_id(nullptr, id);
    if (source && g_source_get_priority(source) == G_PRIORITY_LOW &&
        g_source_get_ready_time(source) > g_get_monotonic_time() + 60 * G_USEC_PER_SEC)
      timer = source;
  }
  ASSERT_TRUE(timer);
  g_source_set_ready_time(timer, 0);
  // The shell creates "ran" before echo fills it, so waiting for the file alone could read it
  // empty. The underscores of the table's name are hyphens on the command line.
  EXPECT_TRUE(test::run_until([] {
    return test::exists("ran") &&
           test::read_file("ran") == "--internal-command ostranel-vfs-mime-cleaner-1\n";
  }));
}

}  // namespace
