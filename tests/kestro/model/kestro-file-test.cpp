/*
 * Exercises file objects against real files on disk: how they are shared, loaded, reloaded,
 * renamed, destroyed and described. The path cache hands out one object per path without keeping
 * it alive, so many tests turn on who still holds a reference. A file from a folder listing starts
 * lazy, with a placeholder record that a question, a supplied record or a reload replaces, and
 * "changed" reports differences. Most changes on disk show only once the main loop has run, which
 * is why tests poll with run_until. Plain unlink and rename calls rely on the test folder being
 * the working directory.
 */
#include <algorithm>
#include <optional>

#include "kestro-vfs/mime/kestro-vfs-mime-application.h"
#include "kestro/model/kestro-file-cache.h"
#include "kestro/model/kestro-file-monitor.h"
#include "kestro/model/kestro-file-private.h"
#include "kestro/model/kestro-folder.h"
#include "kestrox/kestrox.h"
#include "model-fixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class File : public test::VfsTest {
 protected:
  // As a view gets it: from a listing, with nothing but placeholders.
  static glue::Ref<KestroFile> listed(const char* name) {
    // The listing puts the files in the cache and the folder keeps them alive, so it has to
    // outlive the lookup below. It goes at return, and then the retained reference is what holds
    // the file.
    const auto folder = kestro_folder_get_for_file(test::file("").get());
    auto file = glue::retain(kestro_file_cache_lookup(test::vfs_path(name).get()));
    EXPECT_TRUE(kestro_file_is_lazy(file.get()));
    return file;
  }
};

// Shows that the cache holds no reference of its own: dropping the last one emits "destroy" at
// once and empties the entry. The lookup by URI must therefore come while first is still held.
TEST_F(File, OneObjectPerPathForAsLongAsItLives) {
  test::write_file("a");
  auto first = test::file("a");
  // Equality here compares addresses, so an equal but separate object would fail.
  EXPECT_EQ(kestro_file_get_for_uri(test::uri(test::path("a")), nullptr), first);
  int destroyed = 0;
  glue::on(first.get(), "destroy", [&] { ++destroyed; });
  first.reset();
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(kestro_file_cache_lookup(test::vfs_path("a").get()));

  glue::Error error;
  EXPECT_FALSE(kestro_file_get_for_uri(test::path("missing"), error.out()));
  EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOENT));
  EXPECT_FALSE(kestro_file_get_parent(test::file("/").get(), error.out()));
  EXPECT_STREQ(error.message(), "The root folder has no parent");
}

// The slot count is compared before, during and after, since a table that merely empties its
// entries would still keep room for 20,000 of them.
TEST_F(File, AFolderThatGoesTakesItsFilesAndTheirRoomInTheCache) {
  constexpr int kFiles = 20'000;
  for (int i = 0; i < kFiles; ++i) test::write_file(glue::format("many/%05d", i));
  const KestroFileCache& cache = KestroFileCache::instance();
  const size_t before = cache.slot_count();
  auto folder = kestro_folder_get_for_file(test::file("many").get());
  ASSERT_EQ(kestro_folder_get_files(folder.get()).size(), size_t{kFiles});
  EXPECT_GT(cache.slot_count(), size_t{kFiles});

  folder.reset();
  EXPECT_FALSE(kestro_file_cache_lookup(test::vfs_path("many/00000").get()));
  // The table need not shrink below 1024 slots, so a small count from before the listing is not
  // demanded back exactly.
  EXPECT_LE(cache.slot_count(), std::max<size_t>(before, 1024));
}

TEST_F(File, ABigListLetsGoOfItsFilesAFewAtATimeBetweenOtherWork) {
  constexpr int kFiles = 20'000;
  for (int i = 0; i < kFiles; ++i) test::write_file(glue::format("many/%05d", i));
  auto folder = kestro_folder_get_for_file(test::file("many").get());
  // Held in an optional so that the list can be dropped at a chosen moment. With the folder gone,
  // it is the last owner of the files.
  std::optional<KestroSharedFileList> list(kestro_folder_get_files(folder.get()));
  folder.reset();
  // The paths are retained on their own because they have to serve as lookup keys after the files
  // are gone.
  std::vector<glue::Ref<KestroVfsPath>> paths;
  for (const auto& file : *list) paths.push_back(glue::retain(kestro_file_get_path(file.get())));
  // The files go in the order of their addresses, so the one at the highest goes last; asking after each
  // costs too much here.
  const auto last =
      glue::retain(kestro_file_get_path(std::ranges::max(*list, {}, &glue::Ref<KestroFile>::get).get()));
  // One call makes 20,000 lookups, so it is used just before and after the wait and not in the
  // polled condition.
  const auto alive = [&] {
    return std::ranges::count_if(paths,
                                 [](const auto& path) { return kestro_file_cache_lookup(path.get()); });
  };

  list.reset();
  // Dropping the list frees nothing yet: the work is left to the main loop, which has not run
  // since.
  EXPECT_EQ(alive(), kFiles);
  int other_work = 0;  // such as the next event
  const auto work = glue::timeout(G_PRIORITY_DEFAULT, 10, [&] {
    ++other_work;
    return true;
  });
  ASSERT_TRUE(test::run_until([&] { return !kestro_file_cache_lookup(last.get()); }));
  EXPECT_EQ(alive(), 0);
  // More than one tick of the 10 ms timer before the last file went shows that the release gave
  // way to other sources. Done in a single go, it would have let the timer run once at most.
  EXPECT_GT(other_work, 1);
}

// Destroying an object frees its path at once, even while references to it remain, so the next
// request creates a new object.
TEST_F(File, ADestroyedObjectMakesWayForItsSuccessor) {
  test::write_file("a");
  auto old = test::file("a");
  const test::Counter destroyed(old.get(), "destroy");
  kestro_file_destroy(old.get());
  // A second destroy must do nothing; the count of 1 further down covers both calls and the final
  // release.
  kestro_file_destroy(old.get());
  const auto successor = test::file("a");
  EXPECT_NE(successor, old);
  // The old object's last reference goes after the successor has taken the path. Clearing the
  // entry by path alone at this point would throw out the successor.
  old.reset();
  EXPECT_EQ(destroyed.count, 1);
  EXPECT_EQ(kestro_file_cache_lookup(test::vfs_path("a").get()), successor.get());
}

// Each question calls listed() anew, because the first answer loads the record and a shared object
// would no longer be lazy for the next. The expected values come from the file made here:
// "#!/bin/sh" and its newline are 10 bytes, and 0640 reads as rw-r----- with no execute bit.
TEST_F(File, PlaceholdersAreNeverTheAnswer) {
  test::write_file("notes.sh", "#!/bin/sh\n", 0640);
  test::set_modified("notes.sh", 1234567);
  EXPECT_EQ(kestro_file_get_size_and_dimensions_string(listed("notes.sh").get()), "");
  EXPECT_EQ(kestro_file_get_size_string(listed("notes.sh").get()), "10 B");
  EXPECT_EQ(kestro_file_get_mode_string(listed("notes.sh").get()), "-rw-r-----");
  EXPECT_EQ(kestro_file_get_date(listed("notes.sh").get(), KESTRO_FILE_DATE_MODIFIED), 1234567);
  EXPECT_FALSE(kestro_file_is_executable(listed("notes.sh").get()));

  // The file goes after the listing and before the first question, so there is no record to load.
  // The answers then fall back to "Unknown", false and null, not to what the placeholder holds.
  const auto vanished = listed("notes.sh");
  unlink("notes.sh");
  EXPECT_EQ(kestro_file_get_mode_string(vanished.get()), "Unknown");
  EXPECT_FALSE(kestro_file_is_writable(vanished.get()));
  EXPECT_FALSE(kestro_file_get_user(vanished.get()));
}

TEST_F(File, AnOldListingDoesNotVouchForADeletedFile) {
  test::write_file("a");
  // Keeps just the path; the file object from the listing is released at the end of this
  // statement.
  const auto path = glue::retain(kestro_file_get_path(listed("a").get()));
  unlink("a");
  EXPECT_FALSE(kestro_file_get_for_path(path.get(), nullptr));
}

// Follows one object through three records: a full one over the placeholder, a lazy one over the
// full one, and a full one that differs.
TEST_F(File, ARecordReplacesALazyOneQuietlyAndADifferentOneAloud) {
  test::write_file("a.txt", "one");
  const auto file = listed("a.txt");
  const test::Counter changed(file.get(), "changed");
  EXPECT_EQ(kestro_file_get_for_info(test::vfs_info("a.txt").get()), file);
  EXPECT_FALSE(kestro_file_is_lazy(file.get()));
  (void)kestro_file_get_for_info(
      kestro_vfs_info_new_for_path_lazy(kestro_file_get_path(file.get()), nullptr).get());
  // The lazy record offered above is ignored, since taking it would lose what is already known.
  EXPECT_FALSE(kestro_file_is_lazy(file.get()));
  // Covers both steps so far: filling in a placeholder is no change to announce, nor is a record
  // that was turned down.
  EXPECT_EQ(changed.count, 0);

  test::write_file("a.txt", "longer");
  (void)kestro_file_get_for_info(test::vfs_info("a.txt").get());
  EXPECT_EQ(changed.count, 1);
  // The size goes from 3 bytes for "one" to 6 for "longer", and the same object carries the new
  // record.
  EXPECT_EQ(kestro_file_get_size(file.get()), 6);
}

TEST_F(File, AReloadReallyChecksTheDisk) {
  test::write_file("a");
  const auto file = listed("a");
  const test::Counter changed(file.get(), "changed");
  // Rewritten after the listing, so the 5 bytes can come only from a new look at the disk.
  test::write_file("a", "12345");
  kestro_file_reload(file.get());
  EXPECT_EQ(changed.count, 1);
  EXPECT_EQ(kestro_file_peek_info(file.get())->size, 5);
  unlink("a");
  kestro_file_reload(file.get());
  // A reload that finds no file ends the object although the test still holds a reference, so
  // holders have to check for this state.
  EXPECT_TRUE(kestro_file_is_destroyed(file.get()));
}

TEST_F(File, ADanglingLinkIsCheckedAgainHoweverOftenItIsAsked) {
  test::make_link("link", "target");
  const auto link = test::file("link");
  // This first answer is taken while the target is missing. If it were kept, the poll below would
  // ask the same question until it timed out.
  EXPECT_FALSE(kestro_file_is_directory(link.get()));
  test::make_folder("target");
  EXPECT_TRUE(test::run_until([&] { return kestro_file_is_directory(link.get()); }));
  // The type is that of the target, but the object still knows that it is a link itself.
  EXPECT_TRUE(kestro_file_is_symlink(link.get()));
}

// A view asks about a file in sight many times in each frame, and a file that has gone costs a wait for its
// folder's lock each time it is looked for.
TEST_F(File, AFileThatCouldNotBeReadIsReadAgainAtMostOnceASecond) {
  test::write_file("a", "12345");
  const auto file = listed("a");
  unlink("a");
  (void)kestro_file_get_info(file.get());
  // A failed read leaves the placeholder in place, and this is the state in which later questions
  // may try again.
  EXPECT_TRUE(kestro_file_is_lazy(file.get()));
  test::write_file("a", "12345");
  (void)kestro_file_get_info(file.get());
  // The file is back, yet this question follows the failed read within the same second, so no new
  // attempt is made.
  EXPECT_TRUE(kestro_file_is_lazy(file.get()));
  // Asking repeatedly is what triggers the new read once the second has passed; the size of 5
  // shows that it succeeded.
  EXPECT_TRUE(test::run_until([&] { return kestro_file_get_info(file.get())->size == 5; }));
}

// A question asked while drawing does not wait for a disk that is slow to answer: the file tells once it
// knows.
TEST_F(File, QuickAnswersWaitForNoSlowDiskAndTellOnceTheyKnow) {
  // First, while no record is overdue: one that comes in time is answered at once, and no more is told.
  test::write_file("waited", "12");
  const auto file = listed("waited");
  const test::Counter changed(file.get(), "changed");
  {
    // The limit holds for as long as this object lives, hence the inner blocks. Ten seconds is
    // ample for a local file, so the answer arrives within the wait.
    const KestroFileQuickAnswers quickly(10 * G_USEC_PER_SEC);
    EXPECT_EQ(kestro_file_get_size_string(file.get()), "2 B");
  }
  // Gives a stray notification the chance to arrive, since a count of 0 taken straight away would
  // prove little.
  test::settle();
  EXPECT_EQ(changed.count, 0);

  test::write_file("slow", "12345");
  test::write_file("quick", "123");
  test::write_file("asked", "1234567");
  const auto slow = listed("slow");
  const auto quick = listed("quick");
  const auto asked = listed("asked");
  const test::Counter slow_changed(slow.get(), "changed");
  const test::Counter quick_changed(quick.get(), "changed");
  {
    const KestroFileQuickAnswers quickly(0);  // as for a disk slower than any wait
    EXPECT_EQ(kestro_file_get_size_string(slow.get()), "Unknown");
    // Asked twice on purpose: the wait for exactly one "changed" further down shows that two
    // unanswered questions lead to one notification.
    EXPECT_EQ(kestro_file_get_size_string(slow.get()), "Unknown");
    (void)kestro_file_get_info(asked.get());
    {
      // Nested limits do not extend each other: with 0 outside and one second inside, 0 applies,
      // and even a readable file is answered with "Unknown".
      const KestroFileQuickAnswers patiently(G_USEC_PER_SEC);  // the shorter wait holds
      EXPECT_EQ(kestro_file_get_size_string(quick.get()), "Unknown");
    }
  }
  // Outside, a question waits for the disk, even while a completion is on its way.
  EXPECT_EQ(kestro_file_get_size(asked.get()), 7);
  // Both counts must be exactly 1. The notification comes from the main loop, after the record has
  // been read.
  EXPECT_TRUE(test::run_until([&] { return slow_changed.count == 1 && quick_changed.count == 1; }));
  EXPECT_EQ(kestro_file_get_size_string(slow.get()), "5 B");
}

// Renames a watched file onto a path whose old object is still held, then checks that cache,
// signals and watch all follow the new name.
TEST_F(File, RenamingMovesTheCacheEntryAndTheWatch) {
  test::write_file("old");
  test::write_file("new");
  test::write_file("taken");
  // An object left over for "new" after its file is gone. The rename has to destroy it, or two
  // live objects would claim one path.
  const auto leftover = test::file("new");
  unlink("new");
  const KestroWatchedFile file(test::file("old").get());
  std::string signals;
  glue::on(file.get(), "renamed", [&] { signals += 'r'; });
  const auto on_changed = glue::connect(file.get(), "changed", [&] { signals += 'c'; });

  EXPECT_FALSE(kestro_file_rename(file.get(), "taken", nullptr));
  ASSERT_TRUE(kestro_file_rename(file.get(), "new", nullptr));
  // The refused rename to "taken" added nothing, and the successful one emitted "renamed" before
  // "changed".
  EXPECT_EQ(signals, "rc");
  EXPECT_FALSE(kestro_file_cache_lookup(test::vfs_path("old").get()));
  EXPECT_EQ(kestro_file_cache_lookup(test::vfs_path("new").get()), file.get());
  EXPECT_TRUE(kestro_file_is_destroyed(leftover.get()));

  test::write_file("new", "abc");
  EXPECT_TRUE(test::run_until([&] { return kestro_file_peek_info(file.get())->size == 3; }));
  // Many editors save this way, moving a new file over the old one. The path then leads to another
  // inode, so the watch must survive the exchange and report the 12 bytes of "by an editor".
  rename(test::write_file("saved", "by an editor").c_str(), "new");
  EXPECT_TRUE(test::run_until([&] { return kestro_file_peek_info(file.get())->size == 12; }));
  EXPECT_FALSE(kestro_file_is_destroyed(file.get()));
  // With no replacement this time, the disappearance does end the object.
  unlink("new");
  EXPECT_TRUE(test::run_until([&] { return kestro_file_is_destroyed(file.get()); }));
}

TEST_F(File, ModeStrings) {
  // A set-id bit shows as a small s whether or not the execute bit is set: 04644 has none for the
  // owner, while 02751 has one for the group. In 01000 the sticky bit alone gives the final t.
  for (const auto& [mode, text] :
       {std::pair{04644, "-rwsr--r--"}, {02751, "-rwxr-s--x"}, {01000, "---------t"}}) {
    // The mode is set after writing, as a write can clear the set-id bits.
    chmod(test::write_file("a").c_str(), mode);
    EXPECT_EQ(kestro_file_get_mode_string(test::file("a").get()), text);
    unlink("a");
  }
  EXPECT_EQ(kestro_file_get_mode_string(test::file(test::make_folder("folder")).get()), "drwxr-xr-x");
}

TEST_F(File, EmblemsAreAutomaticOrStored) {
  // Root may read and write regardless of mode, so the emblems for missing access would not
  // appear.
  test::drop_privileges();
  const auto emblems = [](std::string_view name) {
    return kestro_file_get_emblem_names(test::file(name).get());
  };
  EXPECT_THAT(emblems(test::write_file("plain")), IsEmpty());
  EXPECT_THAT(emblems(test::write_file("secret", "", 0200)), ElementsAre("emblem-noread"));
  EXPECT_THAT(emblems(test::write_file("fixed", "", 0444)), ElementsAre("emblem-nowrite"));
  // 0600 grants reading the folder but not entering it, and that is enough for the emblem.
  chmod(test::make_folder("closed").c_str(), 0600);
  EXPECT_THAT(emblems("closed"), ElementsAre("emblem-noread"));

  test::make_link("link", "fixed");
  // "emblem-noread" is one of the automatic emblems, so storing it has no effect. "emblem-nowrite"
  // comes from the link's target, and the automatic emblems precede the stored ones.
  kestro_file_set_emblem_names(test::file("link").get(), {"emblem-noread", "emblem-new", "emblem-urgent"});
  EXPECT_THAT(emblems("link"),
              ElementsAre("emblem-nowrite", "emblem-symbolic-link", "emblem-new", "emblem-urgent"));
}

TEST_F(File, ExtensionsSeeIt) {
  const auto file = test::file(test::write_file("a b.c", "int x;"));
  // The cast gives the same object under its extension interface, without a new reference, so file
  // has to stay in scope.
  KestroxFileInfo* info = KESTROX_FILE_INFO(file.get());
  EXPECT_EQ(glue::take_string(kestrox_file_info_get_name(info)), "a b.c");
  EXPECT_EQ(glue::take_string(kestrox_file_info_get_uri(info)), test::uri(test::path("a b.c")));
  EXPECT_EQ(glue::take_string(kestrox_file_info_get_uri_scheme(info)), "file");
  EXPECT_TRUE(kestrox_file_info_has_mime_type(info, "text/plain"));
  EXPECT_FALSE(kestrox_file_info_has_mime_type(info, "image/png"));
  EXPECT_EQ(kestrox_file_info_get_parent_uri(KESTROX_FILE_INFO(test::file("/").get())), nullptr);
}

TEST_F(File, TrashedFilesKnowWhereAndWhenTheyCameFrom) {
  // The trash keeps an item under files/ and its origin under info/, in a file of the same name
  // with .trashinfo added; both are needed here.
  const std::string trash = std::string(g_get_user_data_dir()) + "/Trash/";
  test::write_file(trash + "files/a");
  test::write_file(trash + "info/a.trashinfo",
                   "[Trash Info]\nPath=/from/a\nDeletionDate=2020-07-01T12:30:00\n");
  const auto folder = kestro_folder_get_for_file(test::file("trash:").get());
  // A borrowed pointer, valid because folder stays alive to the end of the test.
  KestroFile* file = kestro_folder_get_files(folder.get()).at(0).get();
  EXPECT_EQ(kestro_file_get_original_path(file), "/from/a");
  EXPECT_EQ(kestro_file_get_deletion_date(file, KESTRO_DATE_STYLE_ISO), "2020-07-01 12:30:00");
  EXPECT_FALSE(kestro_file_is_chmodable(file));
  EXPECT_FALSE(kestro_file_get_original_path(test::file("").get()));
}

TEST_F(File, DropsAreRefusedOrGetASuggestion) {
  // The copy expected for kept/a depends on a folder the user cannot write to, and root could
  // write to it anyway.
  test::drop_privileges();
  test::start_display();
  const auto context = glue::adopt(gdk_drag_context_new());
  // The source allows all three actions and suggests a copy, so a move in the results below is the
  // target's own decision.
  context->actions = GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK;
  context->suggested_action = GDK_ACTION_COPY;
  // Returns the suggested action, or 0 when the drop is refused.
  const auto drop = [&](std::string_view target, const std::vector<std::string>& paths) {
    GdkDragAction suggested{};
    return kestro_file_accepts_drop(test::file(target).get(), test::vfs_paths(paths), context.get(),
                                    &suggested)
               ? suggested
               : 0;
  };
  test::make_folder("outer/inner");
  test::write_file("run.sh", "#!/bin/sh\n", 0755);
  // Held for the whole test, so that the cache knows this file when its path is dropped, unlike
  // "unseen" below.
  const auto mine = test::file(test::write_file("mine"));

  EXPECT_EQ(drop("outer", {"mine"}), GDK_ACTION_MOVE);
  // What another process drags is known here only by its name.
  EXPECT_EQ(drop("outer", {test::write_file("unseen")}), GDK_ACTION_MOVE);
  test::write_file("kept/a");
  // Removing an entry takes write permission on its folder, which 0555 withholds. One such file
  // turns the whole drop into a copy, "mine" included.
  chmod("kept", 0555);
  EXPECT_EQ(drop("outer", {"mine", "kept/a"}), GDK_ACTION_COPY) << "what the user may not remove is copied";
  EXPECT_EQ(drop("outer", {"mine", "/elsewhere/a"}), GDK_ACTION_COPY);
  EXPECT_EQ(drop("outer", {"trash:///0-a"}), GDK_ACTION_MOVE);
  // Dropping on the trash means a move even for a path that by itself made the drop a copy two
  // lines up.
  EXPECT_EQ(drop("trash:", {"/elsewhere/a"}), GDK_ACTION_MOVE);
  // The script can be executed, so it takes files; "mine" cannot, and refuses them further down.
  EXPECT_EQ(drop("run.sh", {"mine"}), GDK_ACTION_COPY);

  EXPECT_EQ(drop("outer", {}), 0);
  EXPECT_EQ(drop("outer", {"outer"}), 0);
  // Already in that folder, so there is nothing to do; the next case would put a folder inside its
  // own child.
  EXPECT_EQ(drop("outer", {"outer/inner"}), 0);
  EXPECT_EQ(drop("outer/inner", {"outer"}), 0);
  EXPECT_EQ(drop("trash:", {"trash:///0-a/b"}), 0);
  EXPECT_EQ(drop("run.sh", {"run.sh"}), 0);
  EXPECT_EQ(drop("mine", {"run.sh"}), 0);
  // The one unacceptable path, the target itself, comes 151st, so checking just the start of a
  // long list would let it through.
  std::vector<std::string> many(150, "mine");
  many.emplace_back("outer");
  EXPECT_EQ(drop("outer", many), 0);
}

TEST_F(File, TheRelayBatchesWhileBlocked) {
  const auto relay = kestro_file_monitor_get_default();
  const auto a = test::file(test::write_file("a"));
  const auto b = test::file(test::write_file("b"));
  const test::Counter singles(relay.get(), "file-changed");
  std::vector<std::vector<std::string>> batches;
  glue::on(relay.get(), "files-changed",
           [&](const KestroFileList& files) { batches.push_back(test::names(files)); });

  // If this lowered the count to -1, the two blocks would raise it to 1, and the first unblock
  // would send the batch before the check for an empty list.
  kestro_file_monitor_set_blocked(false);  // not blocked, so it counts for nothing
  kestro_file_monitor_set_blocked(true);
  kestro_file_monitor_set_blocked(true);
  kestro_file_reload(a.get());
  kestro_file_reload(b.get());
  kestro_file_monitor_set_blocked(false);
  EXPECT_THAT(batches, IsEmpty());
  kestro_file_monitor_set_blocked(false);
  kestro_file_reload(a.get());
  // The batch lists the latest change first, b before a. Outside a block, one change still makes a
  // batch of its own.
  EXPECT_THAT(batches, ElementsAre(ElementsAre("b", "a"), ElementsAre("a")));
  // Only the reload after the last unblock counts: changes held back are reported by
  // "files-changed" alone.
  EXPECT_EQ(singles.count, 1);
}

TEST(FileList, ApplicationsMustOpenEveryFile) {
  const std::string folder = std::string(g_get_user_data_dir()) + "/applications/";
  for (const std::string name : {"both", "text"})
    test::write_file(folder + name + ".desktop",
                     "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true " + name + "\n");
  // Both applications open text, but just one opens PNG, so for the two files together "text" has
  // to drop out.
  test::write_file(folder + "mimeinfo.cache",
                   "[MIME Cache]\ntext/plain=text.desktop;both.desktop;\nimage/png=both.desktop;\n");
  // Started after the desktop files and the MIME cache are written, so that they are there from
  // the beginning.
  const test::RunningVfs vfs;
  std::vector<std::string> names;
  for (const auto& application : kestro_file_list_get_applications(
           {test::file(test::write_file("a.txt", "a")), test::file(test::write_file("b.png", "b"))}))
    names.emplace_back(kestro_vfs_mime_application_get_desktop_id(application.get()));
  // Tests for presence and absence instead of the exact list, which leaves room for applications
  // installed on the machine.
  EXPECT_THAT(names, testing::AllOf(testing::Contains("both.desktop"),
                                    testing::Not(testing::Contains("text.desktop"))));
}

}  // namespace
