/*
 * Checks the records that describe files: how they compare, what renaming does to them and how
 * programs and launchers are run from them. Launchers, which are desktop files, take up most of
 * it, because one may run directly only if the user trusted it in its present state. launcher()
 * writes such a file and marks it unless told not to, and is_trusted() reads it anew each time.
 * Started programs run on their own, so tests wait for the files these write before judging.
 */
#include "kestro-vfs/core/kestro-vfs-info.h"

#include <functional>

#include "kestro-vfs/core/kestro-vfs-util.h"
#include "support/vfs.h"

namespace {

using test::vfs_info;

// Keeps the marks in memory, so the tests do not depend on where marks are normally stored. This
// has to happen before the first launcher is marked.
struct Info : test::VfsTest {
  Info() { kestro_vfs_set_trust_marks(test::memory_trust_marks()); }
};

// One that its owner has marked executable in the program, unless told otherwise.
glue::Ref<KestroVfsInfo> launcher(const std::string& keys, const std::string& name = "run.desktop",
                                  bool marked = true) {
  // Writing comes before marking, as the mark is bound to the text and would not survive a later
  // write.
  const std::string filename = test::write_file(name, "[Desktop Entry]\n" + keys);
  EXPECT_TRUE(!marked || kestro_vfs_mark_executable(filename, nullptr));
  return vfs_info(filename);
}

// Judges the file as it is now, not a record made earlier. A launcher that cannot be read counts
// as not trusted.
bool is_trusted(const std::string& name) {
  const auto launcher = kestro_vfs_launcher_read(test::path(name), nullptr);
  return launcher && kestro_vfs_launcher_is_trusted(*launcher);
}

// What a started program has written to the file, once it has finished its line.
std::string output(const char* name) {
  // The file exists as soon as the program opens it, so its presence is not enough. The newline is
  // the last thing echo writes.
  EXPECT_TRUE(test::run_until([name] { return test::read_file(name).ends_with('\n'); }));
  return test::read_file(name);
}

TEST_F(Info, MatchesIgnoresTheIconAndWhatLazyRecordsCannotKnow) {
  const auto first = launcher("Name=Editor\nIcon=a\n");
  // Taken before the icon changes, so it has to match the file in a later state.
  const auto lazy = kestro_vfs_info_new_for_path_lazy(first->path.get(), nullptr);
  const auto copy = kestro_vfs_info_copy(first.get());
  ASSERT_TRUE(kestro_vfs_info_set_custom_icon(first.get(), "b", nullptr));
  // The copy owns its text: a new icon in the original must not show through.
  EXPECT_STREQ(copy->custom_icon, "a");
  EXPECT_STREQ(first->custom_icon, "b");
  EXPECT_STREQ(vfs_info("run.desktop")->custom_icon, "b");
  EXPECT_TRUE(kestro_vfs_info_matches(first.get(), copy.get()));

  // This icon is five letters longer than "b", so the file grows. The full record notices that,
  // while the lazy one has no such details to compare and only tells other files apart.
  const auto grown = launcher("Name=Editor\nIcon=longer\n");
  EXPECT_FALSE(kestro_vfs_info_matches(first.get(), grown.get()));
  EXPECT_TRUE(kestro_vfs_info_matches(lazy.get(), grown.get()));
  EXPECT_FALSE(kestro_vfs_info_matches(lazy.get(), vfs_info("/").get()));
}

TEST_F(Info, RenameUpdatesTheRecord) {
  const auto info = vfs_info(test::write_file(".a.txt", "text"));
  // The same record is brought up to date in place: the type follows the new ending, and the
  // hidden flag goes with the leading dot.
  ASSERT_TRUE(kestro_vfs_info_rename(info.get(), "b.html", nullptr));
  EXPECT_THAT(test::list_folder("."), testing::ElementsAre("b.html"));
  EXPECT_EQ(test::vfs_name(info->path.get()), "b.html");
  EXPECT_STREQ(info->display_name, "b.html");
  EXPECT_STREQ(kestro_vfs_mime_info_get_name(info->mime_info.get()), "text/html");
  EXPECT_FALSE(info->flags & KESTRO_VFS_FILE_FLAGS_HIDDEN);
}

TEST_F(Info, RenameNeverOverwrites) {
  const auto info = vfs_info(test::write_file("a", "mine"));
  test::write_file("b", "theirs");
  // The target of this link does not exist, so a check that follows links would think the name
  // free and the rename would destroy the link.
  test::make_link("dangling", "nowhere");
  const std::pair<const char*, const char*> cases[] = {{"b", "File exists"},
                                                       {"dangling", "File exists"},
                                                       {"", "Invalid file name"},
                                                       {"x/y", "Invalid file name"}};
  glue::Error error;
  for (const auto& [name, message] : cases) {
    EXPECT_FALSE(kestro_vfs_info_rename(info.get(), name, error.out())) << name;
    EXPECT_STREQ(error.message(), message);
  }
  // Both files keep their content, and the record keeps its old name.
  EXPECT_EQ(test::read_file("a") + test::read_file("b"), "minetheirs");
  EXPECT_STREQ(info->display_name, "a");

  EXPECT_FALSE(kestro_vfs_info_rename(vfs_info("trash:").get(), "x", error.out()));
  EXPECT_STREQ(error.message(), "Only local files may be renamed");
}

TEST_F(Info, RenamingATrustedLauncherChangesOnlyTheNameThatItShows) {
  const auto info = launcher("Name=Old\nExec=true\n");
  ASSERT_TRUE(kestro_vfs_info_rename(info.get(), "New", nullptr));
  // Only the Name key is rewritten; the file keeps its own name and its other keys.
  EXPECT_EQ(test::read_file("run.desktop"), "[Desktop Entry]\nName=New\nExec=true\n");
  EXPECT_STREQ(info->display_name, "New");

  // One that is not trusted shows its file name, which is what changes.
  const auto stranger = launcher("Name=Old\nExec=true\n", "stranger.desktop", false);
  ASSERT_TRUE(kestro_vfs_info_rename(stranger.get(), "known.desktop", nullptr));
  EXPECT_EQ(test::read_file("known.desktop"), "[Desktop Entry]\nName=Old\nExec=true\n");
  EXPECT_STREQ(stranger->display_name, "known.desktop");
}

TEST_F(Info, LocalFilesHaveALinkTargetAndFreeSpace) {
  const auto info = vfs_info(test::make_link("link", "."));
  // The text stored in the link is returned, not the folder it leads to.
  EXPECT_EQ(kestro_vfs_info_get_metadata(info.get(), KESTRO_VFS_INFO_METADATA_FILE_LINK_TARGET, nullptr),
            ".");
  glue::Error error;
  EXPECT_FALSE(
      kestro_vfs_info_get_metadata(info.get(), KESTRO_VFS_INFO_METADATA_TRASH_ORIGINAL_PATH, error.out()));
  EXPECT_STREQ(error.message(), "Operation not supported");
  guint64 free_space = 0;
  EXPECT_TRUE(kestro_vfs_info_get_free_space(info.get(), &free_space));
  EXPECT_GT(free_space, 0U);
}

TEST_F(Info, AProgramRunsBesideItsFirstArgumentWhateverItsName) {
  test::start_display();
  // The name would be changed by a shell or by the expansion of field codes. The script writes to
  // a relative path, so the place of the output tells in which folder it ran.
  const auto program = vfs_info(test::write_file("bin/100%f 'x'", "#!/bin/sh\necho \"$#:$1\" > out\n", 0755));
  test::make_folder("data");
  ASSERT_TRUE(
      kestro_vfs_info_execute(program.get(), nullptr, test::vfs_paths({"data/$(a b)"}), nullptr, nullptr));
  // The argument was never created; its parent folder is enough. A count of 1 shows that its blank
  // did not split it.
  EXPECT_EQ(output("data/out"), "1:" + test::path("data/$(a b)") + "\n");
  ASSERT_TRUE(kestro_vfs_info_execute(program.get(), nullptr, {}, nullptr, nullptr));
  // Without arguments the program runs in its own folder.
  EXPECT_EQ(output("bin/out"), "0:\n");
}

TEST_F(Info, ALauncherPrefersItsCommandWithVariables) {
  test::start_display();
  // Lets the launcher find the script through a variable, which is the point of its second
  // command.
  g_setenv("TOOL", test::write_file("tool", "#!/bin/sh\necho \"$1\" > out\n", 0755).c_str(), true);
  // The ordinary command would write nothing, so output proves that the other one ran. "%c" stands
  // for the name and must arrive as one argument despite its blank.
  const auto info = launcher("Name=My tool\nExec=false\nX-Ostranel-Env-Exec=\"$TOOL\" %c\n");
  ASSERT_TRUE(kestro_vfs_info_execute(info.get(), nullptr, {}, test::make_folder("here").c_str(), nullptr));
  EXPECT_EQ(output("here/out"), "My tool\n");
}

TEST_F(Info, IncompleteLaunchersSayWhatIsMissing) {
  const std::pair<const char*, const char*> cases[] = {
      {"Name=A\n", "No Exec field specified"},
      {"Type=Link\n", "No URL field specified"},
      {"Type=Service\nExec=true\n", "Invalid desktop file"},
  };
  for (const auto& [keys, message] : cases) {
    glue::Error error;
    // The launchers are marked, so the error is about their content and not about trust.
    EXPECT_FALSE(kestro_vfs_info_execute(launcher(keys).get(), nullptr, {}, nullptr, error.out()));
    EXPECT_STREQ(error.message(), message);
  }
}

TEST_F(Info, OnlyALauncherThatTheUserTrustedAsItIsRunsWithoutConsent) {
  test::start_display();
  const std::string command = "touch " + test::quote(test::path("ran"));
  const std::string keys = "Exec=" + command + "\n";
  const std::string applications = test::home(".local/share/applications/");
  // The link lies outside the applications folder, but its target is inside and carries the trust.
  test::make_link("linked.desktop",
                  test::write_file(applications + "real.desktop", "[Desktop Entry]\n" + keys));
  test::write_file(applications + "sub/installed.desktop", "[Desktop Entry]\n" + keys);
  launcher(keys, "marked.desktop");
  test::make_link("to-marked.desktop", "marked.desktop");
  launcher(keys, "downloaded.desktop", false);
  // The executable bit can come along with an archive, so it must not count as the user's mark.
  test::write_file("unpacked.desktop", "[Desktop Entry]\n" + keys, 0755);
  const std::pair<std::string, bool> cases[] = {{"marked.desktop", true},
                                                {"linked.desktop", true},
                                                {applications + "sub/installed.desktop", true},
                                                {"downloaded.desktop", false},
                                                {"unpacked.desktop", false}};
  for (const auto& [name, trusted] : cases) EXPECT_EQ(is_trusted(name), trusted) << name;

  // What the user changes in a launcher here keeps it as trusted as it was.
  ASSERT_TRUE(kestro_vfs_info_rename(vfs_info("marked.desktop").get(), "Renamed", nullptr));
  // Setting the icon rewrites the text, which would end the mark. It must be renewed for the first
  // launcher, but the second must not gain one this way.
  for (const char* name : {"marked.desktop", "downloaded.desktop"}) {
    const bool trusted = is_trusted(name);
    ASSERT_TRUE(kestro_vfs_info_set_custom_icon(vfs_info(name).get(), "new-icon", nullptr));
    EXPECT_EQ(is_trusted(name), trusted) << name;
  }
  // The loop would also pass if renaming had already ended the trust, since it only compares
  // before and after.
  EXPECT_TRUE(is_trusted("marked.desktop"));

  // The mark is bound to the text, the file and its owner.
  const std::pair<const char*, std::function<void(const std::string&)>> changes[] = {
      {"rewritten", [&](const std::string& name) { test::write_file(name, "[Desktop Entry]\nExec=true\n"); }},
      {"replaced",
       [&](const std::string& name) {
         // The text is the same, but a different file now stands under the name.
         ASSERT_EQ(rename(test::write_file("new", test::read_file(name)).c_str(), name.c_str()), 0);
       }},
      {"given away", [&](const std::string& name) { ASSERT_EQ(lchown(name.c_str(), 65534, 65534), 0); }},
  };
  for (const auto& [how, change] : changes) {
    // Written and marked anew in each round, so that a single change is judged at a time.
    launcher(keys, "changed.desktop");
    ASSERT_TRUE(is_trusted("changed.desktop")) << how;
    change(test::path("changed.desktop"));
    EXPECT_FALSE(is_trusted("changed.desktop")) << how;
  }

  glue::Error error;
  const auto downloaded = vfs_info("downloaded.desktop");
  EXPECT_FALSE(kestro_vfs_info_execute(downloaded.get(), nullptr, {}, nullptr, error.out()));
  EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_PERM));
  // The error alone would not show that the command was never started.
  EXPECT_FALSE(test::exists("ran"));

  // What runs is what was read, whatever the file says by then.
  const auto read = kestro_vfs_launcher_read(test::path("downloaded.desktop"), nullptr);
  ASSERT_TRUE(read);
  EXPECT_EQ(kestro_vfs_launcher_get_command(*read), command);
  test::write_file("downloaded.desktop",
                   "[Desktop Entry]\nExec=touch " + test::quote(test::path("other")) + "\n");
  // This runs the launcher although it is not trusted: the refusal above comes from
  // kestro_vfs_info_execute(), so whoever calls this directly must have obtained consent.
  ASSERT_TRUE(kestro_vfs_launcher_run(*read, nullptr, {}, nullptr, nullptr));
  EXPECT_TRUE(test::run_until([] { return test::exists("ran"); }));
  // The file named this command by then, so its absence shows that the launcher was not read
  // again.
  EXPECT_FALSE(test::exists("other"));
}

}  // namespace
