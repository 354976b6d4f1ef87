/*
 * Runs whole jobs for creating, linking, deleting, counting and changing modes and owners against
 * small trees on disk. Each test writes a tree, starts a job, and lets run_job feed it the listed
 * answers in the order its questions come. The report of questions, errors and new files is then
 * compared along with what is left on disk. Tests that need a permission error drop privileges
 * first, because root is not held back by mode bits.
 */
#include "support/jobs.h"

namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;

using Operations = VfsTest;

// One mask serves folders and files alike, while their new bits differ. The bits in the mask are
// cleared and the given ones are then set, even those outside the mask: 0750 with mask 0070 and no
// bits gives 0700, and 0600 with mask 0 and bits 0004 gives 0604.
glue::Ref<KestroVfsJob> start_chmod(const char* name, unsigned mask, unsigned folders, unsigned files,
                                    bool recursive) {
  return kestro_vfs_change_mode(vfs_path(name).get(), KestroVfsFileMode{mask}, KestroVfsFileMode{folders},
                                KestroVfsFileMode{mask}, KestroVfsFileMode{files}, recursive, nullptr);
}

TEST_F(Operations, CreateAsksBeforeEmptyingAFile) {
  write_tree("a", {{"keep", "k"}, {"link", "-> keep"}, {"swap", "s"}});
  const std::vector<std::string> names{"a/new", "a/keep", "a/swap", "a/link", "a/no/way"};
  // "new" needs no question. "keep" gets the no, "swap" gets the yes to all, and that also covers
  // "link" unasked. The last yes skips "way", whose folder does not exist.
  const auto report = run_job(kestro_vfs_create_files(vfs_paths(names), nullptr), {kNo, kYesAll, kYes});
  EXPECT_EQ(report.questions.front(), "The file \"keep\" already exists.\n\nDo you want to overwrite it?");
  EXPECT_THAT(report.questions.back(), HasSubstr("Failed to create empty file \"way\": No such file"));
  // The refused "keep" and the skipped "way" are reported too, so a name in new_files does not
  // prove that a file was made.
  EXPECT_EQ(report.new_files, names);
  // "link" has become an empty file of its own. Had the job written through it, "keep" would have
  // lost its "k".
  EXPECT_EQ(read_tree("a"), (Tree{{"keep", "k"}, {"link", ""}, {"new", ""}, {"swap", ""}}));
}

TEST_F(Operations, MakingFoldersEndsAtTheFirstFailureAndRefusesTheTrash) {
  const auto report = run_job(kestro_vfs_make_directories(vfs_paths({"a", "a", "b"}), nullptr));
  EXPECT_EQ(report.error, "Failed to create directory \"a\": File exists");

  glue::Error error;
  // The refusal comes before any job exists, so "c" is not made either, although it stands ahead
  // of the trash path.
  EXPECT_FALSE(kestro_vfs_make_directories(vfs_paths({"c", "trash:///0-d"}), error.out()));
  EXPECT_STREQ(error.message(), "Operation not supported");
  EXPECT_THAT(list_folder(""), ElementsAre("a"));
}

TEST_F(Operations, LinksGetFreeNamesOrAsk) {
  write_tree("a", {{"f", "1"}, {"keep", "2"}, {"swap", "3"}});
  make_link("alias", "a");
  const auto targets = vfs_paths({"a/f", "alias/f", "a/keep", "a/swap"});
  // The first two targets are the source itself, once directly and once through the folder link
  // "alias", so they get free names instead of a question. The no then belongs to "keep" and the
  // yes to "swap".
  const auto report = run_job(kestro_vfs_link_files({4, vfs_path("a/f")}, targets, nullptr), {kNo, kYes});
  EXPECT_THAT(report.new_files, ElementsAre("a/link to f", "alias/another link to f", "a/keep", "a/swap"));
  const std::string link = "-> " + path("a/f");
  EXPECT_EQ(
      read_tree("a"),
      (Tree{{"f", "1"}, {"keep", "2"}, {"swap", link}, {"link to f", link}, {"another link to f", link}}));
  EXPECT_EQ(run_job(start_link("a/f", "trash:///f")).error_code, G_FILE_ERROR_NOSYS);
}

TEST_F(Operations, ALinkJobNeverReplacesALinkItMade) {
  write_tree("a", {{"x", "a"}});
  write_tree("b", {{"x", "b"}});
  make_folder("c");
  // The second pair meets the link that the first one made, so the job offers to skip but neither
  // to overwrite nor to retry. The third pair repeats the first and raises no question, although
  // the yes before it was not a yes to all.
  const auto report = run_job(
      kestro_vfs_link_files(vfs_paths({"a/x", "b/x", "a/x"}), vfs_paths({"c/x", "c/x", "c/x"}), nullptr),
      {kYes});
  EXPECT_THAT(report.questions,
              ElementsAre(HasSubstr("\"c/x\" came from this same operation and cannot be replaced")));
  EXPECT_THAT(report.choices, ElementsAre(kYes | kYesAll | kCancel));
  EXPECT_EQ(report.error, "");
  EXPECT_EQ(read_tree("c"), (Tree{{"x", "-> " + path("a/x")}}));

  // A file that was there before is no link of the job's, however the question about it was answered.
  write_file("d/x", "old");
  // The repeated pair from a/x to d/x asks nothing, so the yes goes to b/x. That link may replace
  // "old" because the job had made nothing at d/x before.
  const auto kept = run_job(
      kestro_vfs_link_files(vfs_paths({"a/x", "a/x", "b/x"}), vfs_paths({"d/x", "d/x", "d/x"}), nullptr),
      {kNo, kYes});
  EXPECT_THAT(kept.questions, ElementsAre(HasSubstr("overwrite"), HasSubstr("overwrite")));
  EXPECT_EQ(read_tree("d"), (Tree{{"x", "-> " + path("b/x")}}));
}

TEST_F(Operations, UnlinkRemovesTreesButNothingBehindLinks) {
  write_tree("a", {{"tree/sub/f", "1"},
                   {"tree/out", "-> ../outside"},
                   {"door", "-> outside"},
                   {"outside/f", "2"},
                   {"tree/this-directory-raw-index", "../outside/f\n"}});
  // "door" is given directly and "tree/out" is met on the way, and both go as links. The text of
  // the index file names a path outside the tree, which must not lead the deletion there.
  run_job(kestro_vfs_unlink_files(vfs_paths({"a/tree", "a/door", "a/gone"}), nullptr));
  EXPECT_EQ(read_tree("a"), (Tree{{"outside/f", "2"}}));
}

TEST_F(Operations, UnlinkAsksAboutWhatResistsAndCanRetry) {
  write_file("a/f");
  drop_privileges();
  chmod("a", 0555);
  // The folder stays for the sake of what was skipped, which is all there is to say.
  EXPECT_THAT(run_job(kestro_vfs_unlink_file(vfs_path("a").get(), nullptr), {kYes}).questions,
              ElementsAre(HasSubstr("Failed to remove \"f\": Permission denied")));
  // The handler opens the folder before it answers, so the retry can remove "f" and then the
  // folder itself.
  run_job(kestro_vfs_unlink_file(vfs_path("a").get(), nullptr),
          [](auto&) { return chmod("a", 0755), kRetry; });
  EXPECT_FALSE(exists("a"));
}

TEST_F(Operations, UnlinkRemovesAllItCanAroundWhatResists) {
  write_tree("s", {{"a/f", ""}, {"closed/f", ""}, {"open/shut/f", ""}, {"open/g", ""}, {"b", ""}});
  drop_privileges();
  chmod("s/closed", 0);
  chmod("s/open/shut", 0);
  // Folders with mode 0 cannot be listed, so their contents keep them in place. "open" stays
  // because of "shut" without a question of its own, and the missing "gone" raises none either.
  // Items after a skipped one are still handled, as "b" shows.
  const auto report =
      run_job(kestro_vfs_unlink_files(vfs_paths({"s/a", "s/closed", "s/open", "s/gone", "s/b"}), nullptr),
              {kYes, kYes});
  EXPECT_THAT(report.questions, ElementsAre(HasSubstr("Failed to remove \"closed\": Permission denied"),
                                            HasSubstr("Failed to remove \"shut\": Permission denied")));
  EXPECT_THAT(list_folder("s"), ElementsAre("closed", "open"));
  EXPECT_THAT(list_folder("s/open"), ElementsAre("shut"));
}

TEST_F(Operations, TreesDeeperThanANameCanReach) {
  write_deep_tree("a");
  run_job(start_chmod("a", 0777, 0700, 0600, true));
  EXPECT_EQ(deep_status("a")->st_mode & ALLPERMS, 0600u);
  EXPECT_EQ(deep_status("a", kDeepLevels - 1, std::string(100, 'd').c_str())->st_mode & ALLPERMS, 0700u);

  // Also from a folder whose own name is too long.
  std::string near_bottom = "a";
  // This stops one folder above the deepest, so below it lie one folder and the file. The folder a
  // count starts from is not counted itself, which is why "a" gives kDeepLevels and this one gives
  // 1.
  for (int level = 1; level < kDeepLevels; ++level) near_bottom += "/" + std::string(100, 'd');
  for (const auto& [top, folders] : {std::pair{std::string("a"), kDeepLevels}, {near_bottom, 1}}) {
    const auto job = kestro_vfs_deep_count(vfs_path(top).get(), KESTRO_VFS_DEEP_COUNT_FLAGS_NONE, nullptr);
    std::array<guint, 2> files_folders{};
    // Each report overwrites the one before, which leaves the final totals once the job has ended.
    glue::on(job.get(), "status-ready", [&](guint64, guint files, guint counted, guint) {
      files_folders = {files, counted};
    });
    EXPECT_EQ(run_job(job).error, "");
    EXPECT_THAT(files_folders, ElementsAre(1, folders)) << top.size();
  }

  run_job(kestro_vfs_unlink_file(vfs_path("a").get(), nullptr));
  EXPECT_FALSE(exists("a"));
}

TEST_F(Operations, ChmodFollowsOnlyTheLinkItIsGiven) {
  write_tree("a", {{"sub/f", ""}, {"out", "-> ../outside"}});
  write_file("outside", "", 0600);
  run_job(start_chmod("a", 0777, 0750, 0640, true));
  EXPECT_EQ((std::array{mode_of("a"), mode_of("a/sub"), mode_of("a/sub/f"), mode_of("outside")}),
            (std::array{0750u, 0750u, 0640u, 0600u}));

  // Here the link itself is the given item, so its target changes: 0600 becomes 0604. In the walk
  // above, the same link was passed over and "outside" kept 0600.
  run_job(start_chmod("a/out", 0, 0, 0004, true));
  run_job(start_chmod("a", 0070, 0, 0, false));
  EXPECT_EQ((std::array{mode_of("a"), mode_of("a/sub"), mode_of("outside")}),
            (std::array{0700u, 0750u, 0604u}));
}

TEST_F(Operations, ChmodAsksAboutAFolderThatItCannotReadAndGoesOn) {
  write_tree("a", {{"shut/f", ""}, {"open/f", ""}});
  drop_privileges();
  // 0300 allows entering and writing but not listing, so the job cannot learn what "shut" holds.
  chmod("a/shut", 0300);
  chmod("a/shut/f", 0644);
  EXPECT_THAT(run_job(start_chmod("a", 0777, 0700, 0600, true), {kYes}).questions,
              ElementsAre(HasSubstr("Failed to change permissions of \"shut\": Permission denied")));
  EXPECT_EQ((std::array{mode_of("a"), mode_of("a/shut"), mode_of("a/open"), mode_of("a/open/f")}),
            (std::array{0700u, 0700u, 0700u, 0600u}));
  // The yes gives up the contents of "shut" but not the folder, which still went from 0300 to
  // 0700. Its file keeps 0644 even though the folder is readable by then.
  EXPECT_EQ(mode_of("a/shut/f"), 0644u);
}

TEST_F(Operations, ChmodAsksAboutAGivenItemThatItCannotReach) {
  // The name is too long for the system, so the way to the item is opened a piece at a time.
  write_deep_tree("a");
  std::string bottom = "a";
  for (int level = 0; level < kDeepLevels; ++level) bottom += "/" + std::string(100, 'd');
  bottom += "/bottom";
  const std::string closed = path("a/" + std::string(100, 'd'));
  drop_privileges();
  // Without the execute bit the topmost long-named folder cannot be passed through. The question
  // still names "bottom", the item asked for, and not the folder that blocks the way.
  chmod(closed.c_str(), 0600);
  for (const bool recursive : {false, true}) {
    EXPECT_THAT(run_job(start_chmod(bottom.c_str(), 0777, 0700, 0600, recursive), {kYes}).questions,
                ElementsAre(HasSubstr("Failed to change permissions of \"bottom\": Permission denied")))
        << recursive;
  }
  // Opened for the way once more, the item is changed.
  run_job(start_chmod(bottom.c_str(), 0777, 0700, 0640, false), [&](const std::string&) {
    chmod(closed.c_str(), 0755);
    return kRetry;
  });
  EXPECT_EQ(deep_status("a")->st_mode & ALLPERMS, 0640u);
}

TEST_F(Operations, ChownChangesLinksThemselvesAndAsksWhenRefused) {
  write_tree("a", {{"f", ""}, {"out", "-> ../outside"}});
  write_file("outside");
  // Giving files away takes root, so this half is left out for other users. The refusal further
  // down is tested either way.
  if (geteuid() == 0) {
    run_job(kestro_vfs_change_owner(vfs_path("a").get(), 7, true, nullptr));
    run_job(kestro_vfs_change_group(vfs_path("a").get(), 8, true, nullptr));
    for (const char* name : {"a", "a/f", "a/out"})
      EXPECT_EQ(std::pair(status_of(name).st_uid, status_of(name).st_gid), std::pair(7u, 8u)) << name;
    // A sum of 0 means that user and group are both still 0, so the link "out" was changed and not
    // the file behind it.
    EXPECT_EQ(status_of("outside").st_uid + status_of("outside").st_gid, 0u);
  }
  drop_privileges();
  EXPECT_THAT(run_job(kestro_vfs_change_owner(vfs_path("a").get(), 0, false, nullptr), {kYes}).questions,
              ElementsAre(HasSubstr("Failed to change file owner of \"a\": Operation not permitted")));
}

struct Count {
  guint64 size = 0;
  std::array<guint, 3> files_folders_unreadable{};
  std::string error;
};

Count deep_count(const char* name, KestroVfsDeepCountFlags flags = KESTRO_VFS_DEEP_COUNT_FLAGS_NONE) {
  Count count;
  const auto job = kestro_vfs_deep_count(vfs_path(name).get(), flags, nullptr);
  glue::on(job.get(), "status-ready", [&](guint64 size, guint files, guint folders, guint unreadable) {
    count = {size, {files, folders, unreadable}};
  });
  const std::string error = run_job(job).error;
  // The error is stored after the job has ended because the handler assigns the whole struct and
  // would clear it.
  count.error = error;
  return count;
}

TEST_F(Operations, DeepCountTellsFilesFoldersAndLinksApart) {
  write_tree("a", {{"files/f", "123"},
                   {"files/dangling", "-> gone"},
                   {"files/alias", "-> f"},
                   {"shut/f", ""},
                   {"out", "-> ../b"},
                   {"circle", "-> ."}});
  write_tree("b", {{"g", ""}, {"h", ""}});
  drop_privileges();
  chmod("a/shut", 0);

  // "f" has 3 bytes, the dangling link counts with the 4 characters of "gone", and "alias" counts
  // with the 3 bytes of the file it points to.
  EXPECT_EQ(deep_count("a/files").size, 3u + 4 + 3);
  // The five files are "f" and the four links. "shut" counts as unreadable and not as a folder.
  EXPECT_THAT(deep_count("a").files_folders_unreadable, ElementsAre(5, 1, 1));
  // Following "out" turns it from a file into a folder and adds "g" and "h": 5 - 1 + 2 = 6 files
  // and 2 folders. "circle" leads back to the folder being counted and stays a file, which keeps
  // the walk finite.
  EXPECT_THAT(deep_count("a", KESTRO_VFS_DEEP_COUNT_FLAGS_FOLLOW_SYMLINKS).files_folders_unreadable,
              ElementsAre(6, 2, 1));
  EXPECT_EQ(deep_count("a/shut").error, "Failed to read folder contents");
  EXPECT_EQ(deep_count("gone").error, "No such file or directory");

  run_job(start_move("b/g", "trash:///g"));
  run_job(start_move("b", "trash:///b"));
  // The two files are "g", trashed by itself, and "h", which went along inside "b".
  EXPECT_THAT(deep_count("trash:///").files_folders_unreadable, ElementsAre(2, 1, 0));
  EXPECT_THAT(deep_count("trash:///0-g").files_folders_unreadable, ElementsAre(1, 0, 0));
}

}  // namespace
