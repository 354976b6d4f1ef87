#include "kestro-vfs/core/kestro-vfs-info.h"

#include "support/vfs.h"

namespace {

using test::vfs_info;
using Info = test::VfsTest;

// One that its owner has marked executable, unless told otherwise.
glue::Ref<KestroVfsInfo> launcher(const std::string& keys, const std::string& name = "run.desktop",
                                  mode_t mode = 0755) {
  return vfs_info(test::write_file(name, "[Desktop Entry]\n" + keys, mode));
}

// What a started program has written to the file, once it has finished its line.
std::string output(const char* name) {
  EXPECT_TRUE(test::run_until([name] { return test::read_file(name).ends_with('\n'); }));
  return test::read_file(name);
}

TEST_F(Info, MatchesIgnoresTheIconAndWhatLazyRecordsCannotKnow) {
  const auto first = launcher("Name=Editor\nIcon=a\n");
  const auto lazy = kestro_vfs_info_new_for_path_lazy(first->path.get(), nullptr);
  const auto copy = kestro_vfs_info_copy(first.get());
  ASSERT_TRUE(kestro_vfs_info_set_custom_icon(first.get(), "b", nullptr));
  EXPECT_STREQ(copy->custom_icon, "a");
  EXPECT_STREQ(first->custom_icon, "b");
  EXPECT_STREQ(vfs_info("run.desktop")->custom_icon, "b");
  EXPECT_TRUE(kestro_vfs_info_matches(first.get(), copy.get()));

  const auto grown = launcher("Name=Editor\nIcon=longer\n");
  EXPECT_FALSE(kestro_vfs_info_matches(first.get(), grown.get()));
  EXPECT_TRUE(kestro_vfs_info_matches(lazy.get(), grown.get()));
  EXPECT_FALSE(kestro_vfs_info_matches(lazy.get(), vfs_info("/").get()));
}

TEST_F(Info, RenameUpdatesTheRecord) {
  const auto info = vfs_info(test::write_file(".a.txt", "text"));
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
  EXPECT_EQ(test::read_file("a") + test::read_file("b"), "minetheirs");
  EXPECT_STREQ(info->display_name, "a");

  EXPECT_FALSE(kestro_vfs_info_rename(vfs_info("trash:").get(), "x", error.out()));
  EXPECT_STREQ(error.message(), "Only local files may be renamed");
}

TEST_F(Info, RenamingALauncherChangesOnlyItsName) {
  const auto info = launcher("Name=Old\nExec=true\n");
  ASSERT_TRUE(kestro_vfs_info_rename(info.get(), "New", nullptr));
  EXPECT_EQ(test::read_file("run.desktop"), "[Desktop Entry]\nName=New\nExec=true\n");
  EXPECT_STREQ(info->display_name, "New");
}

TEST_F(Info, LocalFilesHaveALinkTargetAndFreeSpace) {
  const auto info = vfs_info(test::make_link("link", "."));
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
  const auto program = vfs_info(test::write_file("bin/100%f 'x'", "#!/bin/sh\necho \"$#:$1\" > out\n", 0755));
  test::make_folder("data");
  ASSERT_TRUE(
      kestro_vfs_info_execute(program.get(), nullptr, test::vfs_paths({"data/$(a b)"}), nullptr, nullptr));
  EXPECT_EQ(output("data/out"), "1:" + test::path("data/$(a b)") + "\n");
  ASSERT_TRUE(kestro_vfs_info_execute(program.get(), nullptr, {}, nullptr, nullptr));
  EXPECT_EQ(output("bin/out"), "0:\n");
}

TEST_F(Info, ALauncherPrefersItsCommandWithVariables) {
  test::start_display();
  g_setenv("TOOL", test::write_file("tool", "#!/bin/sh\necho \"$1\" > out\n", 0755).c_str(), true);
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
    EXPECT_FALSE(kestro_vfs_info_execute(launcher(keys).get(), nullptr, {}, nullptr, error.out()));
    EXPECT_STREQ(error.message(), message);
  }
}

TEST_F(Info, OnlyALauncherThatSomeoneTrustedRunsWithoutConsent) {
  test::start_display();
  const std::string command = "touch " + test::quote(test::path("ran"));
  const std::string keys = "Exec=" + command + "\n";
  const std::string applications = test::home(".local/share/applications/");
  test::make_folder(applications + "sub");
  test::make_link("linked.desktop",
                  test::write_file(applications + "real.desktop", "[Desktop Entry]\n" + keys));
  const struct {
    std::string name;
    mode_t mode;
    bool trusted;
  } cases[] = {
      {"downloaded.desktop", 0644, false}, {"grouped.desktop", 0654, false},
      {"marked.desktop", 0744, true},      {applications + "sub/installed.desktop", 0644, true},
      {".directory", 0644, true},          {"plain.txt", 0644, true},
  };
  for (const auto& row : cases)
    EXPECT_EQ(kestro_vfs_info_is_trusted(launcher(keys, row.name, row.mode).get()), row.trusted) << row.name;
  EXPECT_TRUE(kestro_vfs_info_is_trusted(vfs_info("linked.desktop").get()));

  glue::Error error;
  const auto downloaded = vfs_info("downloaded.desktop");
  EXPECT_EQ(kestro_vfs_info_get_launcher_command(downloaded.get()), command);
  EXPECT_FALSE(kestro_vfs_info_execute(downloaded.get(), nullptr, {}, nullptr, error.out()));
  EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_PERM));
  EXPECT_FALSE(test::exists("ran"));
  ASSERT_TRUE(
      kestro_vfs_info_execute(downloaded.get(), nullptr, {}, nullptr, nullptr, KestroVfsConsent::kGiven));
  EXPECT_TRUE(test::run_until([] { return test::exists("ran"); }));
}

}  // namespace
