/*
 * Runs copy, move and link jobs on small trees and checks the files on disk, the questions asked,
 * the error and the reported new files. Most tests write a tree, start a job and pass it to
 * run_job with either a list of answers, used in turn, or a function that answers each question.
 * Many repeat the same steps for a target beside the source and one below far, because a rename
 * suffices within one file system, while between two the content must be copied and the source
 * removed afterwards. Tests that depend on mounts, privileges or watched reads skip themselves, or
 * leave out the cases concerned, where these are not available.
 */
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>

#include "support/jobs.h"

namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class Transfer : public VfsTest {
 protected:
  // The size of 1 MiB matters: a sparse file of 2 GiB fits only if its holes are kept, and a file
  // of 2 MiB must fill the disk. Where mounting is not allowed, is_small() is false and there is
  // no such limit.
  OtherFileSystem other{"far", 1 << 20};
};

TEST_F(Transfer, CopiesTreesWithModesAndWholeSecondTimes) {
  // In a Tree, a name with a slash at its end is an empty folder, and content after an arrow is
  // the destination of a link.
  const Tree tree{{"big", std::string(600'000, 'b')},
                  {"empty", ""},
                  {"none/", ""},
                  {"sub/link", "-> ../gone"},
                  {"this-directory-raw-index", "big\n"}};
  write_tree("a", tree);
  chmod("a/big", 0450);
  // The first entry is the access time and the second the modification time. Of 2000 s and 7 ns,
  // the copy is expected to keep 2000 s and 0 ns.
  const timespec times[] = {{1000, 5}, {2000, 7}};
  utimensat(AT_FDCWD, "a/big", times, 0);

  for (const std::string target : {"b", "far/b"}) {
    EXPECT_THAT(run_job(start_copy("a", target)).new_files, ElementsAre(target));
    const timespec modified = status_of(target + "/big").st_mtim;
    EXPECT_EQ(std::pair(modified.tv_sec, modified.tv_nsec), std::pair(time_t{2000}, 0L));
    EXPECT_EQ(mode_of(target + "/big"), 0450u);
    EXPECT_EQ(read_tree(target), tree);
  }
}

TEST_F(Transfer, HolesStayHoles) {
  // 2 GiB, of which two blocks hold data: the first, and one in the middle. The other file system takes
  // 1 MiB.
  constexpr off_t kSize = off_t{2} << 30;
  // One block past 1 GiB, so the byte just before the data still belongs to a hole.
  constexpr off_t kMiddle = kSize / 2 + 4096;
  {
    const glue::Fd file(open(path("sparse").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    // ftruncate sets the size without taking up blocks; only the two writes do.
    ASSERT_TRUE(file && ftruncate(file.get(), kSize) == 0 && pwrite(file.get(), "start", 5, 0) == 5 &&
                pwrite(file.get(), "middle", 6, kMiddle) == 6);
  }
  const auto read_at = [](const std::string& name, off_t offset) {
    const glue::Fd file(open(path(name).c_str(), O_RDONLY | O_CLOEXEC));
    char bytes[6] = {};
    // A failed open or read gives an empty string, which then differs from the expected six bytes.
    return std::string(bytes,
                       file ? std::max<ssize_t>(pread(file.get(), bytes, sizeof bytes, offset), 0) : 0);
  };
  // The move comes last because it takes the source away.
  const std::pair<decltype(&start_copy), const char*> cases[] = {
      {start_copy, "copy"}, {start_copy, "far/copy"}, {start_move, "far/moved"}};
  for (const auto& [start, target] : cases) {
    EXPECT_EQ(run_job(start("sparse", target)).error, "") << target;
    const struct stat status = status_of(target);
    EXPECT_EQ(status.st_size, kSize) << target;
    // st_blocks counts units of 512 bytes, so at most 64 KiB may be in use for a size of 2 GiB.
    EXPECT_LE(status.st_blocks * 512, 1 << 16) << target;
    EXPECT_EQ(read_at(target, 0), std::string("start\0", 6)) << target;
    // Starts one byte early to show that the data landed at its exact offset: a zero from the
    // hole, then the first five letters.
    EXPECT_EQ(read_at(target, kMiddle - 1), std::string("\0middl", 6)) << target;
    EXPECT_EQ(read_at(target, kSize - 6), std::string(6, '\0')) << target;
    // Makes room on the small file system before the move there. In the other turns there is
    // nothing of that name to remove.
    unlink(path("far/copy").c_str());
  }
  EXPECT_FALSE(exists("sparse"));
}

TEST_F(Transfer, CopiesFifosAndFilesThatMisstateTheirSizeButNoDevices) {
  mkfifo("fifo", 0600);
  run_job(start_copy("fifo", "fifo2"));
  EXPECT_TRUE(S_ISFIFO(status_of("fifo2").st_mode));

  // Files in /proc state a size of 0 though they have content, so a copy has to read to the end
  // and not trust the size.
  run_job(start_copy("/proc/version", "version"));
  EXPECT_THAT(read_file("version"), HasSubstr("Linux"));
  // This one states a size of a block and no blocks, as though it were a hole.
  run_job(start_copy("/sys/devices/system/cpu/online", "online"));
  EXPECT_EQ(read_file("online"), read_file("/sys/devices/system/cpu/online"));

  EXPECT_THAT(run_job(start_copy("/dev/null", "null"), {kYes}).questions,
              ElementsAre("Failed to copy \"/dev/null\" to \"null\": Special files cannot be copied.\n\n"
                          "Do you want to skip it?"));
}

TEST_F(Transfer, RootsAreRefused) {
  // The call itself refuses and returns no job. Nothing named a exists here, so the refusal does
  // not depend on the files.
  for (const auto& [source, target] : {std::pair{"/", "a"}, {"a", "trash:///"}}) {
    glue::Error error;
    EXPECT_FALSE(kestro_vfs_copy_file(vfs_path(source).get(), vfs_path(target).get(), error.out()));
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOSYS));
  }
  // A single root among the sources refuses the whole list.
  for (const auto start : {kestro_vfs_copy_files_into, kestro_vfs_move_files_into}) {
    glue::Error error;
    EXPECT_FALSE(start(vfs_paths({"a", "/"}), vfs_path("b").get(), error.out()));
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOSYS));
  }
}

TEST_F(Transfer, AnItemCopiedOntoItselfGetsTheNextFreeName) {
  write_tree("a", {{"n", "1"}, {"d/f", "2"}});
  make_link("alias", "a");
  // Each line holds the source, the target and the name expected, and the order matters, as each
  // copy takes a name that the next must avoid. Through the link, alias/n is a/n, so with "copy of
  // n" taken the next name is "another copy of n". A copy of a copy counts on from there and does
  // not become "copy of copy of n".
  const std::array<const char*, 3> cases[] = {
      {"a/n", "a/n", "a/copy of n"},
      {"a/n", "alias/n", "alias/another copy of n"},
      {"a/copy of n", "a/copy of n", "a/third copy of n"},
      {"a/third copy of n", "a/third copy of n", "a/4th copy of n"},
      {"a/4th copy of n", "a/4th copy of n", "a/5th copy of n"},
      {"a/d", "alias/d", "alias/copy of d"},
  };
  for (const auto& [source, target, made] : cases)
    EXPECT_THAT(run_job(start_copy(source, target)).new_files, ElementsAre(made));
  const auto listed = vfs_path("a/d/f");
  // The path already carries its file type before the job looks at it, and the result must be the
  // same as without.
  _kestro_vfs_path_set_dtype(listed.get(), KESTRO_VFS_FILE_TYPE_REGULAR);
  EXPECT_THAT(run_job(kestro_vfs_copy_file(listed.get(), listed.get(), nullptr)).new_files,
              ElementsAre("a/d/copy of f"));
  // The content has passed through the whole chain of copies.
  EXPECT_EQ(read_file("a/5th copy of n"), "1");
  EXPECT_EQ(read_file("a/copy of d/f"), "2");
}

TEST_F(Transfer, MovingAnItemOntoItselfDoesNothing) {
  const Tree tree{{"n", "1"}, {"d/f", "2"}};
  write_tree("a", tree);
  make_link("alias", "a");
  // A hard link is a different item with the same inode. The rename call does nothing between two
  // such names and reports success, so the move has to remove a/n in another way.
  link("a/n", "second name");
  for (const auto& [source, target] : {std::pair{"a/n", "a/n"}, {"a/n", "alias/n"}, {"alias/d", "a/d"}})
    EXPECT_THAT(run_job(start_move(source, target)).new_files, IsEmpty());
  EXPECT_EQ(read_tree("a"), tree);

  run_job(start_move("a/n", "second name"), {kYes});
  EXPECT_FALSE(exists("a/n"));
  EXPECT_EQ(read_file("second name"), "1");
}

// Replacing a/file by the link a/link would destroy the only content and leave a link that leads
// to itself. In the last case, a/door is part of the way to the source. The answers give consent
// to everything, and still nothing may change.
TEST_F(Transfer, ATargetThatTheSourceLeadsToIsNeverReplaced) {
  const Tree tree{
      {"file", "only copy"}, {"link", "-> file"}, {"chain", "-> link"}, {"door", "-> d"}, {"d/f", "f"}};
  write_tree("a", tree);
  make_link("far/link", path("a/file"));
  const std::pair<const char*, const char*> cases[] = {{"a/link", "a/file"},
                                                       {"a/chain", "a/file"},
                                                       {"a/chain", "a/link"},
                                                       {"far/link", "a/file"},
                                                       {"a/door/f", "a/door"}};
  for (const auto& [source, target] : cases) {
    for (const auto start : {start_copy, start_move}) run_job(start(source, target), {kYes, kYes});
    EXPECT_EQ(run_job(start_link(source, target), {kYes}).error_code, G_FILE_ERROR_LOOP);
    EXPECT_EQ(read_tree("a"), tree) << source << " onto " << target;
  }
}

TEST_F(Transfer, FoldersMergeAndOnlyCollisionsAsk) {
  for (const std::string target : {"b", "far/b"}) {
    write_tree("a", {{"new", "n"}, {"sub/keep", "k1"}, {"sub/swap", "s1"}});
    write_tree(target, {{"old", "o"}, {"sub/keep", "k0"}, {"sub/swap", "s0"}});
    // A rename keeps the inode and a copy gets a new one, which tells the two apart further down.
    const ino_t inode = status_of("a/sub/swap").st_ino;

    const auto report = run_job(start_move("a", target), [](const std::string& question) {
      return question.ends_with("swap") ? kYes : kNo;
    });
    // Only the two files that exist on both sides ask; the folder sub merges without a question.
    EXPECT_EQ(report.questions.size(), 2u);
    EXPECT_EQ(read_tree(target), (Tree{{"new", "n"}, {"old", "o"}, {"sub/keep", "k0"}, {"sub/swap", "s1"}}));
    // The refused file stays at the source and keeps its folder there, while sub/swap is gone.
    EXPECT_EQ(read_tree("a"), (Tree{{"sub/keep", "k1"}}));
    EXPECT_TRUE(target != "b" || status_of("b/sub/swap").st_ino == inode)
        << "one file system takes renames only";
  }
}

TEST_F(Transfer, ItemsOfDifferentKindsReplaceEachOther) {
  // 255 bytes is the longest name that common Linux file systems take, so no temporary name can be
  // made by adding to it.
  const std::string longest(255, 'n');
  // The source tree comes first, then what lies at the target. Each source has exactly one entry
  // at its top, which list_folder(from).at(0) relies on.
  const std::pair<Tree, Tree> cases[] = {
      {{{"x/sub/f", "new"}, {"x/g", "new too"}}, {{"x", "old"}}},
      {{{"x", "new"}}, {{"x/", ""}}},
      {{{"x", "new"}}, {{"x", "-> dangling"}}},
      {{{"x", "-> elsewhere"}}, {{"x", "old"}}},
      {{{longest, "new"}}, {{longest, "old"}}},
  };
  int round = 0;
  for (const auto& [source, old] : cases) {
    for (const auto start : {start_copy, start_move}) {
      for (const std::string place : {"to", "far/to"}) {
        const std::string from = "from" + std::to_string(++round);
        const std::string to = place + std::to_string(round);
        write_tree(from, source);
        write_tree(to, old);
        const std::string name = "/" + list_folder(from).at(0);
        run_job(start(from + name, to + name), {kYes});
        EXPECT_EQ(read_tree(to), source) << to;
        // A copy leaves its source as it was, and a move leaves an empty folder.
        EXPECT_EQ(read_tree(from), start == start_copy ? source : Tree{}) << from;
      }
    }
  }
}

TEST_F(Transfer, WhatTheJobBroughtItselfIsOnlyEverSkipped) {
  const std::string same_operation = "came from this same operation and cannot be replaced";
  // The choices are a set of bits. Here yes means skip, and there is no answer that would replace.
  const guint skip_only = kYes | kYesAll | kCancel;
  for (const auto start : {kestro_vfs_copy_files, kestro_vfs_move_files}) {
    for (const std::string place : {"c", "far/c"}) {
      // Two sources share each target, so the second x and the second d/y collide with what the
      // first pair brought.
      const auto sources = vfs_paths({"a/x", "b/x", "a/d", "b/d"});
      const auto targets = vfs_paths({place + "/x", place + "/x", place + "/d", place + "/d"});
      write_tree("a", {{"x", "a"}, {"d/y", "a"}});
      write_tree("b", {{"x", "b"}, {"d/y", "b"}, {"d/z", "b"}});
      make_folder(place);

      // Both answers that are offered skip; none replaces.
      const auto report = run_job(start(sources, targets, nullptr), {kYes, kYesAll});
      EXPECT_THAT(report.questions, ElementsAre(HasSubstr(place + "/x\" " + same_operation),
                                                HasSubstr(place + "/d/y\" " + same_operation)));
      EXPECT_THAT(report.choices, ElementsAre(skip_only, skip_only));
      EXPECT_EQ(report.error, "");
      // The folders d still merge: d/z collides with nothing and arrives, while the contents from
      // a stay.
      EXPECT_EQ(read_tree(place), (Tree{{"x", "a"}, {"d/y", "a"}, {"d/z", "b"}})) << place;
      Tree left{{"x", "b"}, {"d/y", "b"}, {"d/z", "b"}};
      if (start == kestro_vfs_move_files) left.erase("d/z");
      EXPECT_EQ(read_tree("b"), left);
      run({"rm", "-rf", path("a"), path("b"), path(place)});
    }
  }
}

TEST_F(Transfer, ASourceGivenTwiceIsDoneOnce) {
  for (const auto start : {kestro_vfs_copy_files, kestro_vfs_move_files}) {
    write_tree("a", {{"x", "a"}, {"d/y", "a"}});
    make_folder("c");
    // The third pair repeats the first. Done again, it would collide with its own result in a copy
    // and find no source in a move. No answers are given, since no question is expected.
    const auto report =
        run_job(start(vfs_paths({"a/x", "a/d", "a/x"}), vfs_paths({"c/x", "c/d", "c/x"}), nullptr));
    EXPECT_EQ(report.error, "");
    EXPECT_THAT(report.new_files, ElementsAre("c/x", "c/d"));
    EXPECT_EQ(read_tree("c"), (Tree{{"x", "a"}, {"d/y", "a"}}));
    run({"rm", "-rf", path("a"), path("c")});
  }
}

TEST_F(Transfer, IntoAFolderEachSourceKeepsItsNameAndIsDoneOnce) {
  for (const auto start : {kestro_vfs_copy_files_into, kestro_vfs_move_files_into}) {
    write_tree("a", {{"x", "a"}, {"d/y", "a"}, {"z", "a"}});
    write_tree("c", {{"z", "c"}});
    // The repeated a/x is dropped, and the one answer refuses to replace c/z, which therefore is
    // missing from the new files and keeps its old content.
    const auto report =
        run_job(start(vfs_paths({"a/x", "a/d", "a/x", "a/z"}), vfs_path("c").get(), nullptr), {kNo});
    EXPECT_EQ(report.error, "");
    EXPECT_THAT(report.new_files, ElementsAre("c/x", "c/d"));
    EXPECT_EQ(read_tree("c"), (Tree{{"x", "a"}, {"d/y", "a"}, {"z", "c"}}));
    const Tree left =
        start == kestro_vfs_move_files_into ? Tree{{"z", "a"}} : Tree{{"x", "a"}, {"d/y", "a"}, {"z", "a"}};
    EXPECT_EQ(read_tree("a"), left);
    run({"rm", "-rf", path("a"), path("c")});
  }
}

TEST_F(Transfer, ALinkCanBeReplacedByAPathThatLeadsThroughIt) {
  // As here leads to the folder a itself, a/here/here is the link a/here. The target's folder has
  // to be found before the link is replaced, since afterwards the same name leads into the moved
  // folder.
  write_tree("a", {{"folder/f", "1"}, {"here", "-> ."}});
  run_job(start_move("a/folder", "a/here/here"), {kYes});
  EXPECT_EQ(read_tree("a"), (Tree{{"here/f", "1"}}));
}

TEST_F(Transfer, AFolderWithEntriesIsNeverReplaced) {
  const Tree tree{{"file", "1"}, {"folder/f", "2"}};
  write_tree("a", tree);
  // The first yes agrees to the replacement, the second skips the failure that follows. Consent
  // does not extend to the entries of the folder.
  EXPECT_THAT(run_job(start_move("a/file", "a/folder"), {kYes, kYes}).questions.back(),
              HasSubstr("not empty"));
  EXPECT_EQ(read_tree("a"), tree);
}

TEST_F(Transfer, AFailedCopyLeavesNoTraceAndTheOldTargetWhole) {
  const Tree sources{
      {"big", std::string(5000, 'b')}, {"folder/big", std::string(5000, 'c')}, {"folder/small", "s"}};
  write_tree("a", sources);
  write_tree("far", {{"old", "old"}});
  // Files of 5000 bytes now fail partway, while folder/small would fit.
  limit_file_size(1000);
  run_job(start_move("a/big", "far/new"), {kRetry, kYes});
  // The folder is to replace a file, so it may take that place only when complete. With folder/big
  // skipped, folder/small does not arrive either and the old file stays.
  run_job(start_move("a/folder", "far/old"), {kYes, kYes});
  // Yes to all agrees to the replacement, and the cancel answers the failed write.
  const auto report = run_job(start_move("a/big", "far/old"), {kYesAll, kCancel});
  limit_file_size(-1);

  EXPECT_THAT(report.questions.back(), HasSubstr("Failed to write data to \"far/old\" (File too large)"));
  EXPECT_EQ(read_tree("far"), (Tree{{"old", "old"}}));
  EXPECT_EQ(read_tree("a"), sources);
}

TEST_F(Transfer, ASourceGoesOnlyWhileItsCopyIsThere) {
  const std::string content(300'000, 'c');
  // Another program removes the target, or the folder that holds it, while the file is being copied.
  for (const auto& [source, target] : {std::pair{"a/big", "far/big"}, {"a/d", "far/d"}}) {
    write_file("a/d/big", content);
    write_file("a/big", content);
    // Runs the removal at the first read of the source file, when the target has been begun but
    // not finished. For the folder a/d, the file to watch is the one inside it.
    FirstRead removal(source == std::string("a/d") ? "a/d/big" : "a/big", [target] {
      run({"rm", "-rf", path(target)});
    });
    if (!removal.holds()) GTEST_SKIP() << "watching reads is not allowed";
    const auto report = run_job(start_move(source, target), {kYes});
    EXPECT_TRUE(removal.happened());
    EXPECT_THAT(report.questions, ElementsAre(HasSubstr("was removed while it was written"))) << source;
    // The copy is gone, so the source is the only one left and must not be removed.
    EXPECT_TRUE(read_file("a/d/big") == content) << source;
    EXPECT_TRUE(read_file("a/big") == content) << source;
  }
}

TEST_F(Transfer, AFullDiskEndsThePairUnaskedAndIsReportedLast) {
  if (!other.is_small()) GTEST_SKIP() << "mounting is not allowed";
  // 2 MiB cannot fit into 1 MiB, whatever else is there.
  const std::string big(2 << 20, 'b');
  write_tree("a", {{"folder/big", big}, {"small", "s"}});
  // No answers are passed, because a full disk must not lead to a question. The second pair still
  // runs, and the error is reported although that pair succeeded.
  const auto report = run_job(kestro_vfs_move_files(vfs_paths({"a/folder", "a/small"}),
                                                    vfs_paths({"far/folder", "far/small"}), nullptr));
  EXPECT_EQ(report.error_code, G_FILE_ERROR_NOSPC);
  EXPECT_THAT(report.new_files, ElementsAre("far/small"));
  // The folder made for the failed pair remains, but no part of the big file.
  EXPECT_EQ(read_tree("far"), (Tree{{"folder/", ""}, {"small", "s"}}));
  EXPECT_TRUE(read_file("a/folder/big") == big);
}

TEST_F(Transfer, AFolderCannotMoveIntoItself) {
  const OtherFileSystem mounted("a/mount");
  const Tree tree{{"f", "1"}, {"sub/a/g", "2"}};
  write_tree("a", tree);
  make_link("alias", "a/sub");
  // A part of the folder that is mounted elsewhere leads into it by no name of it.
  const bool bound =
      mount(path("a/sub").c_str(), make_folder("bound").c_str(), nullptr, MS_BIND, nullptr) == 0;
  // The targets reach the inside of a by its own name, through a link, through another file system
  // mounted within it, and through a second mount of a/sub. In the last case, no comparison of
  // names shows that bound lies in a.
  for (const std::string target : {"a/a", "a/sub/a", "alias/x", "a/mount/a", "bound/x", "bound/a/x"}) {
    if (!bound && target.starts_with("bound")) continue;
    const Tree before = read_tree("a");
    const auto report = run_job(start_move("a", target));
    EXPECT_EQ(report.error, "Cannot move \"a\" to a subfolder of itself, \"" + target + "\"");
    EXPECT_EQ(report.error_code, G_FILE_ERROR_INVAL);
    EXPECT_EQ(read_tree("a"), before);
  }
  // Without this the binding would still hold on to the tree when the fixture cleans up.
  if (bound) umount(path("bound").c_str());
  // Keeps the bound cases from being left out unnoticed where mounting works.
  EXPECT_TRUE(bound || !other.is_small()) << "mounting is allowed, and binding must be too";
}

TEST_F(Transfer, AFolderCopiedIntoItselfIsCopiedOnce) {
  write_tree("a", {{"f", "1"}});
  // The target a/f is also an entry of the source. It is replaced by a folder that holds its old
  // content, which gives a/f/f.
  run_job(start_copy("a", "a/f"), {kYes});
  // The new folder a/a is itself below the source. Copying what appears in it would never end, so
  // only what was there before arrives: a/a/f/f.
  run_job(start_copy("a", "a/a"));
  EXPECT_EQ(read_tree("a"), (Tree{{"f/f", "1"}, {"a/f/f", "1"}}));
}

TEST_F(Transfer, NestedFoldersMergeWithoutOverwritingWhatIsStillToBeRead) {
  // With this many files, some are listed before the inner folder and some after it.
  const auto levels = [](const std::vector<std::string>& contents) {
    // The first content fills the files 0 to 19 at the top, the next those in a/, then a/a/, and
    // so on.
    Tree tree;
    std::string folder;
    for (const std::string& content : contents) {
      for (int i = 0; i < 20; ++i) tree[folder + std::to_string(i)] = content;
      folder += "a/";
    }
    return tree;
  };
  write_tree("a", levels({"1", "2", "3"}));
  run_job(start_copy("a", "a/a"), {kYesAll});
  // Every level has moved down by one: a/a has 1, a/a/a has 2 and a/a/a/a has 3. If a/a were
  // overwritten before it was read, 1 would appear at a/a/a instead of 2.
  EXPECT_EQ(read_tree("a"), levels({"1", "1", "2", "3"}));
  // The reverse: the contents of a/a replace those of a, which brings back the tree from the
  // start.
  run_job(start_move("a/a", "a"), {kYesAll});
  EXPECT_EQ(read_tree("a"), levels({"1", "2", "3"}));
}

TEST_F(Transfer, AMoveKeepsWhatItSkippedAndAsksAboutWhatItCannotRemove) {
  write_tree("a", {{"ok", "1"}, {"secret", "2"}, {"fixed/f", "3"}});
  drop_privileges();
  chmod("a/secret", 0);
  // The file in this folder can be read but not removed, so it arrives and also stays at the
  // source.
  chmod("a/fixed", 0555);
  // Entries come in no fixed order, so neither do the questions.
  EXPECT_THAT(run_job(start_move("a", "far/a"), {kYes, kYes}).questions,
              testing::UnorderedElementsAre(HasSubstr("Failed to open \"a/secret\" for reading"),
                                            HasSubstr("Failed to remove \"f\": Permission denied")));
  EXPECT_EQ(read_tree("far/a"), (Tree{{"ok", "1"}, {"fixed/f", "3"}}));
  EXPECT_THAT(list_folder("a"), ElementsAre("fixed", "secret"));
}

TEST_F(Transfer, AMountPointIsNeverMovedNorEmptied) {
  if (!other.is_small()) GTEST_SKIP() << "mounting is not allowed";
  write_tree("far", {{"f", "1"}, {"sub/g", "2"}});
  const OtherFileSystem inner("a/inner");
  // Linux writes spaces in its mount tables as escapes; a mount point with such a name has to be
  // found as well.
  const OtherFileSystem spaced("a b/in ner");
  write_tree("", {{"a/f", "3"}, {"a/inner/h", "4"}, {"a b/in ner/i", "5"}});
  // Taken once for all cases, because none of them may change anything, neither at the source nor
  // at the target.
  const Tree before = read_tree("");
  // The last two take a rename, which would bring the mount into the trash, and emptying that would
  // empty it.
  const std::tuple<const char*, const char*, const char*> cases[] = {{"far", "near", "far"},
                                                                     {"far", "trash:///far", "far"},
                                                                     {"a", "far/a", "a/inner"},
                                                                     {"a", "trash:///a", "a/inner"},
                                                                     {"a b", "trash:///a b", "a b/in ner"}};
  for (const auto& [source, target, mount_point] : cases) {
    const auto report = run_job(start_move(source, target));
    // For a mount further down, the message names the mount point and not the source that was
    // given.
    EXPECT_THAT(report.error, HasSubstr(glue::format("A file system is mounted on \"%s\"", mount_point)));
    EXPECT_EQ(read_tree(""), before);
  }
  // The refusal has to come before the trash is even set up.
  EXPECT_FALSE(exists(home(".local/share/Trash/files")));
}

TEST_F(Transfer, ACopyOrMoveTakesAllThatItCanReadAndNamesWhatItCannot) {
  write_tree("a", {{"ok", "1"}, {"secret", "2"}, {"shut/f", "3"}, {"deeper/x", "4"}, {"listed/f", "5"}});
  drop_privileges();
  // Three obstacles: a file that cannot be opened, a folder that cannot be listed, and one whose
  // names can be listed but whose entries cannot be examined.
  chmod("a/secret", 0);
  chmod("a/shut", 0);
  chmod("a/listed", 0444);  // its names can be read, but nothing behind them
  const auto report =
      run_job(kestro_vfs_copy_files(vfs_paths({"missing", "a"}), vfs_paths({"c", "b"}), nullptr),
              {kYes, kYes, kYes, kYes});
  EXPECT_THAT(
      report.questions,
      testing::UnorderedElementsAre(
          HasSubstr("Failed to determine file info for \"file://missing\": No such file or directory"),
          HasSubstr("Failed to open \"a/secret\" for reading"),
          HasSubstr("Failed to copy \"a/shut\" to \"b/shut\": Permission denied"),
          HasSubstr("Failed to determine file info for \"a/listed/f\"")));
  EXPECT_EQ(report.error, "");
  // Both blocked folders are made at the target all the same, but secret is not, as it has no
  // content to bring.
  EXPECT_THAT(list_folder("b"), ElementsAre("deeper", "listed", "ok", "shut"));
  EXPECT_EQ(read_file("b/deeper/x"), "4");
  EXPECT_FALSE(exists("c"));

  // A move takes away only what has arrived, and no folder that still holds what it could not read.
  run_job(start_move("a", "far/a"), {kYes, kYes, kYes});
  EXPECT_THAT(list_folder("far/a"), ElementsAre("deeper", "listed", "ok", "shut"));
  // The folders ok and deeper have arrived in full and are gone; the rest keeps what was not
  // copied.
  EXPECT_THAT(list_folder("a"), ElementsAre("listed", "secret", "shut"));
  // Opens the folder again, to see that its file is still there.
  chmod("a/shut", 0700);
  EXPECT_EQ(read_file("a/shut/f"), "3");
}

TEST_F(Transfer, AMoveThatOneFileSystemRefusesIsNeverTurnedIntoACopy) {
  const Tree tree{{"f", "1"}, {"sub/g", "2"}};
  write_tree("ro/tree", tree);
  make_folder("to");
  drop_privileges();
  chmod("ro/tree", 0555);  // moving it elsewhere would rewrite its ".."
  // Only a rename between two file systems calls for a copy. After this refusal, a copy would
  // leave the tree in both places, as the entries of a folder with mode 0555 cannot be removed.
  EXPECT_THAT(run_job(start_move("ro/tree", "to/tree"), {kYes}).questions,
              ElementsAre(HasSubstr("Failed to move \"ro/tree\" to \"to/tree\": Permission denied")));
  EXPECT_EQ(read_tree("ro/tree"), tree);
  EXPECT_THAT(list_folder("to"), IsEmpty());
}

TEST_F(Transfer, NoLinkThatTookAFoldersPlaceIsFollowedOnEitherSide) {
  for (const bool move : {false, true}) {
    SCOPED_TRACE(move ? "move" : "copy");
    // Two files in sub, both with an old one at the target, ensure that one is still to be done
    // when the first question comes.
    write_tree("", {{"a/sub/f", "2"},
                    {"a/sub/g", "3"},
                    {"far/a/sub/f", "old"},
                    {"far/a/sub/g", "old"},
                    {"outside/f", "out"},
                    {"outside/g", "out"},
                    {"far/elsewhere/f", "else"},
                    {"far/elsewhere/g", "else"}});
    // At the first question, both folders give way to links to others. What was read and written goes on
    // in the folders that were opened, under their new names.
    bool swapped = false;
    run_job(move ? start_move("a", "far/a") : start_copy("a", "far/a"), [&](const std::string&) {
      // exchange returns the former value, so the swap happens at the first question and not
      // again.
      if (!std::exchange(swapped, true)) {
        rename(path("a/sub").c_str(), path("a/moved").c_str());
        symlink(path("outside").c_str(), path("a/sub").c_str());
        rename(path("far/a/sub").c_str(), path("far/a/moved").c_str());
        symlink(path("far/elsewhere").c_str(), path("far/a/sub").c_str());
      }
      return kYes;
    });
    EXPECT_TRUE(swapped);
    // Had a link been followed, the new contents would be in far/elsewhere, or those of outside
    // would have been read or removed.
    EXPECT_EQ(read_tree("outside"), (Tree{{"f", "out"}, {"g", "out"}}));
    EXPECT_EQ(read_tree("far/elsewhere"), (Tree{{"f", "else"}, {"g", "else"}}));
    EXPECT_EQ(read_tree("far/a/moved"), (Tree{{"f", "2"}, {"g", "3"}}));
    EXPECT_EQ(read_tree("a/moved"), move ? Tree{} : (Tree{{"f", "2"}, {"g", "3"}}));
    run({"rm", "-rf", path("a"), path("far/a"), path("outside"), path("far/elsewhere")});
  }
}

TEST_F(Transfer, SpecialFilesAndLinkLoopsCrossFileSystemsWithoutHanging) {
  // A link to itself, one to nothing and one to its parent folder: all are to be copied as links,
  // as following them would fail or go round in circles.
  const Tree links{{"loop", "-> loop"}, {"dangling", "-> gone"}, {"circle/back", "-> .."}};
  write_tree("a", links);
  // Opening a fifo for reading waits for a writer, so the job must make a new one without opening
  // it.
  mkfifo(path("a/fifo").c_str(), 0600);
  const glue::Fd listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{.sun_family = AF_UNIX};
  const std::string socket_name = path("a/socket");
  // The name must leave room for a zero at its end. copy() adds none, but the rest of the address
  // is zero from its initialisation.
  ASSERT_LT(socket_name.size(), sizeof address.sun_path);
  socket_name.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  EXPECT_THAT(run_job(start_move("a", "far/a"), {kYes}).questions,
              ElementsAre(HasSubstr("Special files cannot be copied")));
  Tree arrived = links;
  arrived["fifo"] = "<special>";
  EXPECT_EQ(read_tree("far/a"), arrived);
  EXPECT_TRUE(S_ISFIFO(status_of("far/a/fifo").st_mode));
  // The skipped socket stays at the source, and everything else is gone from there.
  EXPECT_THAT(list_folder("a"), ElementsAre("socket"));
}

TEST_F(Transfer, TreesDeeperThanANameCanReachAreCopiedAndMovedWhole) {
  write_deep_tree("a");
  // This copy in b is what the move to far takes later, so a is only ever a source of copies and
  // must be whole at the end.
  EXPECT_EQ(run_job(start_copy("a", "b")).error, "");
  EXPECT_EQ(read_deep_file("b"), "deep");
  EXPECT_EQ(run_job(start_copy("a", "far/c")).error, "");
  EXPECT_EQ(read_deep_file("far/c"), "deep");
  EXPECT_EQ(run_job(start_move("b", "far/b")).error, "");
  EXPECT_EQ(read_deep_file("far/b"), "deep");
  EXPECT_FALSE(exists("b"));
  EXPECT_EQ(read_deep_file("a"), "deep");
}

// The copy belongs to root, who runs the job. A program of user 1 and group 0 with mode 06755
// becomes 02755: keeping the set-user-ID bit would let it run as root instead of as user 1, while
// the group is still the same.
TEST_F(Transfer, SetIdBitsSurviveOnlyWithTheirOwnerOrGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make files of other users";
  const std::tuple<uid_t, gid_t, mode_t> cases[] = {
      {0, 0, 06755}, {1, 0, 02755}, {0, 1, 04755}, {1, 1, 0755}};
  for (const auto& [uid, gid, expected] : cases) {
    write_file("program", "code");
    // The mode has to be set after the owner, because chown clears the set-ID bits of a program.
    ASSERT_TRUE(chown("program", uid, gid) == 0 && chmod("program", 06755) == 0);
    run_job(start_copy("program", "copy"));
    EXPECT_EQ(mode_of("copy"), expected);
    unlink("copy");
  }
}

}  // namespace
