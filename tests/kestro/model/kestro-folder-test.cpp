/*
 * Checks that an open folder's member list and its signals follow the disk, both through the
 * monitor and through an explicit reload. The fixture logs additions and removals as text, so a
 * test can compare their content and order at once. Files written before open() belong to the
 * first listing and leave no entry; later changes reach the log when the main loop runs or a
 * reload compares. Members are shared file objects, which is why some tests count signals on the
 * files themselves.
 */
#include "kestro/model/kestro-folder.h"

#include "model-fixture.h"
#include "support/heap.h"

namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

class Folder : public test::VfsTest {
 protected:
  // Called after a test has written its initial files, so "dir" may already exist by then.
  void open() {
    folder = kestro_folder_get_for_file(test::file(test::make_folder("dir")).get());
    for (const char* signal : {"files-added", "files-removed"}) {
      glue::on(folder.get(), signal, [this, signal](const KestroFileList& files) {
        // Several files in one signal make one entry, such as "files-added a,b".
        log.push_back(signal + (" " + glue::join(test::names(files), ",")));
      });
    }
  }

  std::vector<std::string> names() { return test::names(kestro_folder_get_files(folder.get())); }

  // Declared before the folder and so destroyed after it: a signal sent while the folder goes
  // still finds its log.
  std::vector<std::string> log;
  glue::Ref<KestroFolder> folder;
};

TEST_F(Folder, FollowsTheDisk) {
  open();
  EXPECT_EQ(kestro_folder_get_for_file(test::file("dir").get()), folder);
  test::write_file("dir/a");
  ASSERT_TRUE(test::run_until([&] { return !log.empty(); }));
  const auto a = test::file("dir/a");
  test::write_file("dir/a", "abc");
  EXPECT_TRUE(test::run_until([&] { return kestro_file_peek_info(a.get())->size == 3; }));
  rename("dir/a", "dir/b");
  EXPECT_TRUE(test::run_until([&] { return log.size() == 3; }));
  // A rename made behind the program's back appears as a removal followed by an addition, unlike
  // one made through the file object.
  EXPECT_THAT(log, ElementsAre("files-added a", "files-removed a", "files-added b"));

  const test::Counter destroyed(folder.get(), "destroy");
  unlink("dir/b");
  rmdir("dir");
  EXPECT_TRUE(test::run_until([&] { return destroyed.count == 1; }));
}

TEST_F(Folder, AFileRenamedThroughItsObjectStaysTheSameMember) {
  test::write_file("dir/a");
  open();
  ASSERT_TRUE(kestro_file_rename(test::file("dir/a").get(), "b", nullptr));
  // A marker: once its addition is logged, the monitor's earlier events for the rename have been
  // handled too, so a single entry proves the rename stayed silent.
  test::write_file("dir/last");
  ASSERT_TRUE(test::run_until([&] { return !log.empty(); }));
  EXPECT_THAT(log, ElementsAre("files-added last"));
  EXPECT_THAT(names(), ElementsAre("b", "last"));
}

TEST_F(Folder, AReloadAnnouncesOnlyTheDifferences) {
  for (const char* name : {"dir/gone", "dir/same.txt", "dir/rewritten.txt"}) test::write_file(name, "text");
  open();
  const auto same = test::file("dir/same.txt");
  const auto rewritten = test::file("dir/rewritten.txt");
  // Loads full records, so the reload has something to compare: "text" is 4 bytes and "more text"
  // is 9.
  kestro_file_list_refresh_info({same, rewritten});
  const test::Counter same_changed(same.get(), "changed");
  const test::Counter rewritten_changed(rewritten.get(), "changed");

  unlink("dir/gone");
  test::write_file("dir/new");
  test::write_file("dir/rewritten.txt", "more text");
  kestro_folder_reload(folder.get());
  // A reload announces additions before removals, and the rewritten file appears in neither.
  EXPECT_THAT(log, ElementsAre("files-added new", "files-removed gone"));
  EXPECT_THAT(names(), UnorderedElementsAre("same.txt", "rewritten.txt", "new"));
  EXPECT_EQ(same_changed.count, 0);
  EXPECT_EQ(rewritten_changed.count, 1);
}

TEST_F(Folder, AFileReplacedByAnotherKindIsANewMember) {
  test::write_file("dir/a");
  test::make_folder("dir/b");
  open();
  // Swaps the kinds of two entries: the folder becomes a file and the file a folder. The second
  // round swaps them back, so the expected kinds follow by_reload.
  const auto replace = [](const char* folder, const char* file) {
    ASSERT_EQ(rmdir(folder), 0);
    ASSERT_EQ(unlink(file), 0);
    test::make_folder(file);
    test::write_file(folder);
  };
  // Once seen by a reload, once by the monitor; each time whoever holds the old object hears of its end.
  for (const bool by_reload : {true, false}) {
    const auto a = test::file("dir/a"), b = test::file("dir/b");
    kestro_file_list_refresh_info({a, b});
    const test::Counter a_ended(a.get(), "destroy"), b_ended(b.get(), "destroy");
    by_reload ? replace("dir/b", "dir/a") : replace("dir/a", "dir/b");
    if (by_reload)
      kestro_folder_reload(folder.get());
    else
      ASSERT_TRUE(test::run_until([&] { return a_ended.count + b_ended.count == 2; }));
    EXPECT_EQ(a_ended.count + b_ended.count, 2);
    EXPECT_THAT(names(), UnorderedElementsAre("a", "b"));
    EXPECT_EQ(kestro_file_is_directory(test::file("dir/a").get()), by_reload);
    EXPECT_EQ(kestro_file_is_directory(test::file("dir/b").get()), !by_reload);
    log.clear();
  }
}

// The folder's list and the monitor's queue are filled by the thousand, and must not keep that room.
TEST_F(Folder, WhatManyFilesHeldGoesWithThem) {
  constexpr int kFiles = 20'000;
  const auto many = kestro_folder_get_for_file(test::file(test::make_folder("many")).get());
  const auto count = [&] { return kestro_folder_get_files(many.get()).size(); };
  // One file comes and goes first, so that what the folder and monitor allocate once is already
  // part of the baseline.
  test::write_file("many/seen");
  ASSERT_TRUE(test::run_until([&] { return count() == 1; }));
  unlink("many/seen");
  ASSERT_TRUE(test::run_until([&] { return count() == 0; }));
  for (int i = 0; i < kFiles; ++i) test::write_file(glue::format("many/%05d", i));
  const size_t before = test::heap_in_use();

  kestro_folder_reload(many.get());
  ASSERT_EQ(count(), size_t{kFiles});
  for (int i = 0; i < kFiles; ++i) unlink(test::path(glue::format("many/%05d", i)).c_str());
  ASSERT_TRUE(test::run_until([&] { return count() == 0; }));
  // Memory is given back over several turns of the loop, hence the wait. The allowance is about 3
  // bytes per file, so even one pointer left behind for each of the 20,000 would exceed it.
  EXPECT_TRUE(test::run_until([&] { return test::heap_in_use() < before + 64 * 1024; }))
      << test::heap_in_use() - before << " bytes more";
}

TEST_F(Folder, AFailedListingKeepsTheFilesAndIsTriedAgainByTheNextVisitor) {
  test::drop_privileges();
  test::write_file("dir/a");
  open();
  const test::Counter errors(folder.get(), "error");
  // Without any permission the listing fails, provided the test does not run as root.
  chmod("dir", 0);
  kestro_folder_reload(folder.get());
  EXPECT_EQ(errors.count, 1);
  EXPECT_THAT(names(), ElementsAre("a"));

  chmod("dir", 0755);
  // The folder is still held, so this request finds the same object, and its earlier error makes
  // it list again.
  EXPECT_FALSE(kestro_folder_get_error(kestro_folder_get_for_file(test::file("dir").get()).get()));
}

}  // namespace
