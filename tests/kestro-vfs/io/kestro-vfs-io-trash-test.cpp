/*
 * Runs real jobs that move items into the trash, restore them and empty it, then looks at the
 * folders on disk. An item in "files" and its record in "info" share a name, and the tests check
 * that neither is lost, overwritten or left over without the other. Items from the test's own
 * folder can be renamed into the trash, while those below "far" must be copied and their source
 * removed, which brings in partial copies, refusals and crashes. Jobs put questions when they
 * cannot go on; the tests supply the answers in order and compare the questions asked.
 */
#include "kestro-vfs/io/kestro-vfs-io-trash.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>

#include "kestro-vfs/system/kestro-vfs-monitor.h"
#include "support/jobs.h"

namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;

// A name as a trash record holds it.
std::string escaped(const std::string& name) {
  return glue::take_string(g_uri_escape_string(name.c_str(), "/", FALSE));
}

// The two folders belong together: item "a" in files is described by "a.trashinfo" in records.
// "far" is a second file system, from which a rename into the trash is impossible.
class Trash : public VfsTest {
 protected:
  OtherFileSystem other{"far"};
  const std::string files = home(".local/share/Trash/files");
  const std::string records = home(".local/share/Trash/info");

  // The URI of the new item.
  static std::string trash(const std::string& name) {
    return glue::join(run_job(start_move(name, "trash:///whatever")).new_files, " ");
  }

  static std::string original_of(const std::string& uri) {
    return kestro_vfs_io_trash_read_metadata(vfs_path(uri).get(),
                                             KESTRO_VFS_INFO_METADATA_TRASH_ORIGINAL_PATH, nullptr)
        .value_or("<none>");
  }
};

TEST_F(Trash, NamesakesGetNumberedHandlesAndKeepTheirNames) {
  // The suffix serves as content too. The source name is free again after each move, so the same
  // file name is trashed six times, and the content tells which copy got which handle.
  for (const char* suffix : {"", "$1", "$2", "$3", "$4", "$5"})
    EXPECT_EQ(trash(write_file("ä b.txt", suffix)), std::string("trash:///0-%C3%A4%20b.txt") + suffix);
  EXPECT_EQ(read_file(files + "/ä b.txt$3"), "$3");

  // The handle has "$1" at its end, but Path holds the name the file had before, and this is what
  // a restore and the display name go by.
  const std::string record = records + "/ä b.txt$1.trashinfo";
  EXPECT_THAT(read_file(record),
              testing::MatchesRegex("\\[Trash Info]\nPath=" + escaped(path()) + "/%C3%A4%20b.txt" +
                                    "\nDeletionDate=....-..-..T..:..:..\n"));
  EXPECT_EQ(mode_of(record), 0600u);
  EXPECT_EQ(mode_of(files), 0700u);

  const auto infos = kestro_vfs_list_directory_lazy(vfs_path("trash:///").get(), nullptr).value();
  EXPECT_EQ(infos.size(), 6u);
  for (const auto& info : infos) EXPECT_STREQ(info->display_name, "ä b.txt");
}

TEST_F(Trash, NamesTooLongForTheirRecordsGetShorterHandlesAndComeBackWhole) {
  // A file name may have 255 bytes, and ".trashinfo" takes 10 of them, leaving 245 for the handle.
  // The shortest name below, 246 + 4 = 250 bytes, is already too long for that. "é" takes two
  // bytes, so 125 of them with ".txt" make 254.
  std::string accents;
  for (int i = 0; i < 125; ++i) accents += "é";
  for (const std::string& name :
       {std::string(246, 'x') + ".txt", std::string(251, 'y') + ".txt", accents + ".txt",
        std::string(255, 'z'), std::string(255, '\xff'), std::string(250, ' ') + ".txt~"}) {
    std::vector<std::string> uris;
    // Two files of one name make sure that the shortened handles still get distinct numbers.
    for (const char* content : {"1", "2"}) uris.push_back(trash(write_file(name, content)));
    ASSERT_EQ(uris.size(), 2u);
    ASSERT_NE(uris[0], "") << name;
    ASSERT_NE(uris[0], uris[1]);
    for (const std::string& record : list_folder(records)) {
      EXPECT_LE(record.size(), 255u);
      // A handle cut in the middle of an "é" would no longer be valid text. This is demanded just
      // where the name itself was valid.
      const bool text = g_utf8_validate(name.data(), name.size(), nullptr);
      EXPECT_TRUE(!text || g_utf8_validate(record.data(), record.size(), nullptr)) << record;
      // The extension has to survive the shortening, ahead of ".trashinfo".
      EXPECT_TRUE(!name.ends_with(".txt") || record.ends_with(".txt.trashinfo")) << record;
    }
    for (const std::string& uri : uris) {
      EXPECT_EQ(original_of(uri), path(name));
      EXPECT_EQ(vfs_info(uri)->display_name, glue::take_string(g_filename_display_name(name.c_str())));
    }
    // Restoring the second of the two and reading "2" shows that the similar handles are not mixed
    // up.
    run_job(start_move(uris[1], name));
    EXPECT_EQ(read_file(name), "2");
    // Unlinking the root of the trash empties it. The next name then starts with no handles taken.
    run_job(kestro_vfs_unlink_file(vfs_path("trash:///").get(), nullptr));
    EXPECT_THAT(list_folder(records), ElementsAre());
    EXPECT_THAT(list_folder(files), ElementsAre());
  }
}

TEST_F(Trash, WhatCannotBeRenamedIntoItIsNeverCopiedButMayBeDeleted) {
  const Tree tree{{"f", "1"}, {"sub/g", "2"}};
  write_tree("ro/tree", tree);
  make_folder("ro/empty");
  drop_privileges();
  // Moving a folder to another parent rewrites its "..", which these forbid.
  for (const char* name : {"ro/tree", "ro/empty"}) chmod(path(name).c_str(), 0555);

  // Each item raises its own question, and the answers are used in order: "tree" is kept with No,
  // "empty" is deleted with Yes. Deleting an empty folder needs write permission on its parent,
  // not on itself, so mode 0555 does not prevent it.
  const auto report = run_job(kestro_vfs_move_files(vfs_paths({"ro/tree", "ro/empty"}),
                                                    vfs_paths({"trash:///a", "trash:///b"}), nullptr),
                              {kNo, kYes});
  EXPECT_THAT(report.questions,
              ElementsAre("\"tree\" cannot be moved to the trash: Permission denied.\n\nDo you want to "
                          "delete it permanently?",
                          HasSubstr("\"empty\" cannot be moved")));
  EXPECT_EQ(read_tree("ro/tree"), tree);
  EXPECT_FALSE(exists("ro/empty"));
  EXPECT_THAT(list_folder(files), ElementsAre());
}

// From another file system only a copy leads in, and the source must go after it. What could not go is
// refused before anything is copied, or it would end up twice.
TEST_F(Trash, FromAnotherFileSystemWhatCannotBeRemovedIsNeverCopied) {
  const Tree tree{{"f", "1"}, {"sub/g", "2"}, {"none/", ""}};
  struct Case {
    const char* item;
    const char* closed;  // made read-only
    bool goes_in;
  } const cases[] = {
      {"far/top", "far/top", false},
      {"far/inner", "far/inner/sub", false},
      {"far/shut/file", "far/shut", false},
      {"far/empty-inside", "far/empty-inside/none", true},  // an empty folder has nothing to let go
  };
  for (const Case& c : cases) {
    if (std::string_view(c.item).ends_with("/file"))
      write_file(c.item, "3");
    else
      write_tree(c.item, tree);
  }
  drop_privileges();
  for (const Case& c : cases) chmod(path(c.closed).c_str(), 0555);

  for (const Case& c : cases) {
    // The snapshot is taken anew for each case, so that it holds what the earlier ones left
    // behind.
    const Tree before = read_tree("far");
    // A case that goes in is given no answers, because it should raise no question.
    const auto report = run_job(start_move(c.item, "trash:///x"),
                                c.goes_in ? std::vector<KestroVfsJobResponse>{} : std::vector{kNo});
    const std::string name = glue::take_string(g_path_get_basename(c.item));
    if (c.goes_in) {
      EXPECT_FALSE(exists(c.item));
      EXPECT_EQ(read_tree(files + "/" + name), tree);
    } else {
      EXPECT_THAT(
          report.questions,
          ElementsAre(
              "\"" + name +
              "\" cannot be moved to the trash: Permission denied.\n\nDo you want to delete it permanently?"))
          << c.item;
      EXPECT_EQ(read_tree("far"), before) << c.item;
    }
  }
  // Refused items must not have left even a partial copy.
  EXPECT_THAT(list_folder(files), ElementsAre("empty-inside"));
}

TEST_F(Trash, FromAnotherFileSystemWhatASharedFolderKeepsIsNeverCopied) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's file needs the superuser to make";
  // A sticky folder of another's lets the user remove only what the user owns, at the top or deep inside.
  write_file("far/shared/theirs", "1");
  write_file("far/shared/mine", "2");
  write_file("far/box/shared/theirs", "3");
  for (const char* folder : {"far/shared", "far/box/shared"})
    ASSERT_EQ(chmod(path(folder).c_str(), 01777), 0);
  // The paths named here are those that must not end up as the user's own. "mine" and "far/box"
  // are left out, so that the user may remove them as far as their folders allow.
  drop_privileges({"far/shared", "far/shared/theirs", "far/box/shared", "far/box/shared/theirs"});

  // The first item is blocked by its own folder, the second by a file two levels down. The sticky
  // bit gives "Operation not permitted", where a closed folder gives "Permission denied".
  for (const char* item : {"far/shared/theirs", "far/box"}) {
    const auto report = run_job(start_move(item, "trash:///x"), {kNo});
    EXPECT_THAT(report.questions,
                ElementsAre(HasSubstr("cannot be moved to the trash: Operation not permitted")))
        << item;
  }
  EXPECT_EQ(read_file("far/shared/theirs"), "1");
  EXPECT_EQ(read_file("far/box/shared/theirs"), "3");
  EXPECT_THAT(list_folder(files), testing::IsEmpty());

  // In the same sticky folder the user's own file goes in without a question.
  EXPECT_THAT(run_job(start_move("far/shared/mine", "trash:///x")).questions, testing::IsEmpty());
  EXPECT_THAT(list_folder(files), ElementsAre("mine"));
}

TEST_F(Trash, TreesGoInAndComeBackOnEitherFileSystem) {
  const Tree tree{{"f", "1"}, {"sub/link", "-> ../f"}, {"none/", ""}};
  // The first round can use a rename, the second has to copy in both directions. Both get the
  // handle "0-d", which is free again once the first round has restored its tree.
  for (const std::string name : {"d", "far/d"}) {
    write_tree(name, tree);
    EXPECT_EQ(trash(name), "trash:///0-d");
    EXPECT_FALSE(exists(name));
    EXPECT_EQ(read_tree(files + "/d"), tree);
    // The record covers the whole item. For a path inside it, the rest is added to the original
    // path.
    EXPECT_EQ(original_of("trash:///0-d/sub/link"), path(name + "/sub/link"));

    // This puts a folder with the old name back in place, so the restore meets an existing target
    // and has to ask. After Yes, "f" must hold the "1" from the trash again.
    write_file(name + "/f", "newer");
    run_job(start_move("trash:///0-d", name), {kYes});
    EXPECT_EQ(read_tree(name), tree);
    // Both the item and its record must be gone after the restore.
    EXPECT_EQ(read_tree(files + "/.."), (Tree{{"files/", ""}, {"info/", ""}}));
  }
}

TEST_F(Trash, EmptyingItMeanwhileKeepsWhatIsOnItsWayIn) {
  const std::string content(300'000, 'c');
  write_file("far/big", content);
  // The trash is emptied at the first read of the source, when the move is under way but the
  // content is not yet copied.
  FirstRead emptying("far/big",
                     [] { run_job(kestro_vfs_unlink_file(vfs_path("trash:///").get(), nullptr)); });
  if (!emptying.holds()) GTEST_SKIP() << "watching reads is not allowed";
  const auto report = run_job(start_move("far/big", "trash:///big"), {kYes});
  EXPECT_TRUE(emptying.happened());
  // The move fails with a question instead of removing a source whose copy has lost its place.
  EXPECT_THAT(report.questions, ElementsAre(HasSubstr("Failed to copy \"far/big\" to \"trash:///big\"")));
  // Compared inside EXPECT_TRUE so that a failure does not print 300000 characters.
  EXPECT_TRUE(read_file("far/big") == content);
  EXPECT_EQ(read_tree(files + "/.."), (Tree{{"files/", ""}, {"info/", ""}}));

  // Emptying that began before the item was on its way takes only its record, which it gets back.
  FirstRead sweep("far/big", [&] { EXPECT_EQ(unlink((records + "/big.trashinfo").c_str()), 0); });
  // The unlink in the callback must succeed, so the record has to exist before the first byte of
  // the source is read. The move then completes and the record is there again at the end.
  EXPECT_EQ(trash("far/big"), "trash:///0-big");
  EXPECT_TRUE(sweep.happened());
  EXPECT_EQ(original_of("trash:///0-big"), path("far/big"));
}

TEST_F(Trash, ACrashLeavesNoPartOfAnItemAsThoughItWereAll) {
  const std::string content(3 << 20, 'c');
  write_tree("far", {{"big", content}, {"d/big", content}});
  for (const std::string name : {"far/big", "far/d"}) {
    // Killed once it has written 1 MiB, as by a signal. This process has started no job yet, so it has no
    // threads that the copy would lack.
    const pid_t child = fork();
    if (child == 0) {
      // The content is 3 MiB and the limit 1 MiB, so the copy is cut off after a third. Exceeding
      // the limit raises SIGXFSZ, whose default action ends the process. If the signal were
      // ignored, the write would merely fail and the job could clean up after itself.
      const rlimit size{1 << 20, 1 << 20};
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_FSIZE, &size);
      setrlimit(RLIMIT_CORE, &no_core);
      signal(SIGXFSZ, SIG_DFL);
      run_job(start_move(name, "trash:///x"));
      // Reached just when the copy was not killed, which the check of the status then reports.
      // _exit leaves without running the parent's exit handlers in the child.
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the copy of " << name << " ended by itself";
  }
  // The source must still be complete, as it may be removed only after the whole copy is in place.
  EXPECT_TRUE(read_tree("far") == (Tree{{"big", content}, {"d/big", content}}));
  // Nothing in the trash has a name that a restore could take for the item.
  for (const std::string& item : list_folder(files)) EXPECT_TRUE(item.starts_with('.')) << item;
  // Emptying also clears the partial copies under their dotted names.
  run_job(kestro_vfs_unlink_file(vfs_path("trash:///").get(), nullptr));
  EXPECT_EQ(read_tree(files + "/.."), (Tree{{"files/", ""}, {"info/", ""}}));
}

TEST_F(Trash, StrayFilesAndRecordsAreLeftAlone) {
  // One file lacks a record and one record lacks a file. Either is enough to make its name count
  // as taken.
  write_file(files + "/a", "no record");
  write_file(records + "/a$1.trashinfo", "no file");
  const Tree before = read_tree(files + "/..");

  write_file("far/a", std::string(5000, 'a'));
  // The copy of 5000 bytes fails at 1000. Cleaning up after it must remove what this move created
  // and neither of the strays.
  limit_file_size(1000);
  run_job(start_move("far/a", "trash:///a"), {kYes});
  limit_file_size(-1);
  EXPECT_EQ(read_tree(files + "/.."), before);

  // "a" is taken by the stray file and "a$1" by the stray record, so the next free handle is
  // "a$2". The failed attempt has left none occupied.
  EXPECT_EQ(trash("far/a"), "trash:///0-a$2");
  EXPECT_EQ(read_file(files + "/a"), "no record");
}

TEST_F(Trash, CannotHoldItselfOrMoveItemsWithin) {
  make_folder(home(".local"));
  const Tree before = read_tree(home());
  // The trash lies below ".local", so this would move the folder into itself. The job ends with an
  // error and asks nothing.
  EXPECT_EQ(run_job(start_move(home(".local"), "trash:///x")).error_code, G_FILE_ERROR_INVAL);
  EXPECT_EQ(read_tree(home()), before);

  EXPECT_THAT(run_job(start_move(trash(write_file("a")), "trash:///0-b"), {kYes}).questions,
              ElementsAre(HasSubstr("Cannot move or copy files within the trash")));
  // The target is the item's own file in the trash. The move must leave both it and its record as
  // they are.
  run_job(start_move("trash:///0-a", files + "/a"));
  EXPECT_EQ(original_of("trash:///0-a"), path("a"));
}

TEST_F(Trash, NoPathLeadsOutOfIt) {
  const auto root = vfs_path("trash:///");
  // The names are attached to the root directly, because parsing an identifier would resolve the
  // dots before they got this far. They lack a number or a name, contain "." or "..", or have a
  // number too large for 32 bits.
  for (const char* name : {"", "abc", "0-", "-a", "0", "0-.", "0-..", "0-a/..", "0-a/./b", "99999999999-a"}) {
    glue::Error error;
    const auto item = _kestro_vfs_path_new_relative(root.get(), name);
    EXPECT_FALSE(kestro_vfs_io_trash_resolve_local(item.get(), error.out())) << name;
    EXPECT_THAT(error.message(), HasSubstr("does not refer to a valid resource in the trash"));
  }
  glue::Error error;
  // "1-a" is well formed, but there is no trash with that number here, so the error is NOENT and
  // not the one for a malformed name.
  EXPECT_FALSE(kestro_vfs_io_trash_resolve_local(vfs_path("trash:///1-a").get(), error.out()));
  EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOENT));
}

TEST_F(Trash, ReadsTheRecordsOfOtherPrograms) {
  // A relative path is taken from the home folder, and a backslash is kept as it is. The first
  // Path in the "[Trash Info]" group wins; lines that are no key are skipped, as are spaces around
  // "=". An escaped slash makes the path invalid, and keys outside the group do not count.
  const std::pair<const char*, std::string> cases[] = {
      {"[Trash Info]\nPath=docs/a%20b\n", home("docs/a b")},
      {"[Trash Info]\nPath=/a\\b\n", "/a\\b"},
      {"[Trash Info]\nPath=/a%2Fb\n", "<none>"},
      {"[Trash Info]\nPath=/first\nPath=/second\n", "/first"},
      {"[Trash Info]\nnot a key\nPath = /spaced\n", "/spaced"},
      {"# note\n[Trash Info]\nPath=/a\n[Other]\nPath=/b", "/a"},
      {"[Trash Info]\n", "<none>"},
      {"Path=/a\n", "<none>"},
      {"", "<none>"},
      {"\xff", "<none>"}};
  for (const auto& [text, original] : cases) {
    write_file(records + "/a.trashinfo", text);
    EXPECT_EQ(original_of("trash:///0-a"), original) << text;
  }
}

TEST_F(Trash, NoRecordSendsAnItemIntoTheTrashFolderItself) {
  using Answers = std::vector<KestroVfsJobResponse>;
  write_file(files + "/a", "trashed");
  // In turn: the item's record, its own file, a free name beside it, and the trash folder reached
  // through "..", which a plain comparison of the text would miss.
  for (const std::string& inside :
       {records + "/a.trashinfo", files + "/a", files + "/b", home(".local/share/Trash/../Trash")}) {
    write_file(records + "/a.trashinfo", "[Trash Info]\nPath=" + inside + "\n");
    // Such a path is not reported as the original place, so a restore has nowhere to send the
    // item.
    EXPECT_EQ(original_of("trash:///0-a"), "<none>") << inside;
    // Onto its own file, an item stays where it is without a word.
    const bool itself = inside == files + "/a";
    const auto report = run_job(start_move("trash:///0-a", inside), itself ? Answers{} : Answers{kYes});
    if (!itself) {
      EXPECT_THAT(report.questions, ElementsAre(HasSubstr("Cannot move or copy files within the trash")));
    }
    // Whether refused or silently skipped, the move must leave both the item and its record
    // untouched.
    EXPECT_EQ(read_file(files + "/a"), "trashed");
    EXPECT_THAT(read_file(records + "/a.trashinfo"), HasSubstr(inside));
  }
}

TEST_F(Trash, EmptyingRemovesItemsAndAllRecordsButNothingBehindLinks) {
  // "link" leads to a folder that stays outside the trash, so its file "f" shows whether emptying
  // followed the link.
  write_tree("a", {{"d/sub/f", "1"}, {"link", "-> " + path("a/outside")}, {"outside/f", "2"}});
  trash("a/d");
  trash("a/link");
  write_file(records + "/stray.trashinfo", "[Trash Info]\nPath=/stray\n");  // as a crash leaves it
  // The trash is looked at on a thread of its own, which tells of what it saw.
  const auto shows = [](const char* icon) {
    // The icon changes some time after the trash does, so the check is repeated until it holds.
    return run_until([icon] { return g_str_equal(vfs_info("trash:///")->custom_icon, icon); });
  };
  EXPECT_TRUE(shows("gnome-fs-trash-full"));
  EXPECT_EQ(vfs_info("trash:///")->size, 4096);

  run_job(kestro_vfs_unlink_file(vfs_path("trash:///").get(), nullptr));
  // The stray record goes as well, although no item belongs to it.
  EXPECT_EQ(read_tree(files + "/.."), (Tree{{"files/", ""}, {"info/", ""}}));
  EXPECT_EQ(read_file("a/outside/f"), "2");
  EXPECT_TRUE(shows("gnome-fs-trash-empty"));
}

TEST_F(Trash, ThePollNoticesAChangeWithinOneSecond) {
  // Creating a file sets the folder's time to the present, so the time is set by hand afterwards.
  // The name starts with a slash because it is appended to the folder's path as it stands.
  const auto add_at = [&](const char* name, long nanoseconds) {
    write_file(files + name);
    const timespec times[] = {{1000, nanoseconds}, {1000, nanoseconds}};
    utimensat(AT_FDCWD, files.c_str(), times, 0);
  };
  add_at("/a", 1);
  // Lets the library see the first state, against which the later change has to stand out.
  vfs_info("trash:///");

  // Declared before the watch, so it still exists when the watch and its callback are destroyed.
  bool changed = false;
  const auto watch =
      KestroVfsWatch::file(vfs_path("trash:///").get(), [&](auto, auto, auto) { changed = true; });
  // The two times are 1000 s plus 1 ns and plus 2 ns. Comparing whole seconds would find them
  // equal and miss the new file.
  add_at("/b", 2);
  EXPECT_TRUE(run_until([&] { return changed; }));
}

}  // namespace
