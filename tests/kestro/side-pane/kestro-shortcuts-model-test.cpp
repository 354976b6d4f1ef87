/*
 * Checks how the shortcuts model mirrors the bookmarks file, where a line holds a URI and, after a
 * blank, an optional name. The tests write the file, edit through the model and compare both the
 * rows and the saved text, because the two may differ: some lines have no row but must survive
 * each save. Positions are tree paths that count the system rows and the separator too, so a
 * volume or a Desktop folder shifts the bookmarks. Changes from outside arrive through the main
 * loop and have to be waited for.
 */
#include "kestro/side-pane/kestro-shortcuts-model.h"

#include <sys/stat.h>

#include "support/places.h"

namespace {

using test::Lines;
using test::row_path;

// Without a Desktop folder, the bookmarks start at row 4.
class ShortcutsModel : public test::PlacesTest {
 protected:
  static std::string uri(const char* folder) { return test::uri(test::make_folder(folder)); }

  static void write(const Lines& lines) { test::write_file(filename(), glue::join(lines, "\n") + "\n"); }
  static std::string filename() { return test::home(".gtk-bookmarks"); }
  static Lines saved() { return glue::split(glue::trim(test::read_file(filename())), "\n"); }

  void load(const Lines& lines) {
    // Written before the model is fetched, so that the rows can be compared without waiting for a
    // change to be noticed.
    write(lines);
    model = kestro_shortcuts_model_get_default();
  }

  Lines rows() { return test::list_rows(model.get(), KESTRO_SHORTCUTS_MODEL_COLUMN_NAME); }

  Lines bookmarks() {
    const Lines all = rows();
    // The separator is the row with the empty name. There has to be one, as the range starts one
    // past it.
    return {std::find(all.begin(), all.end(), "") + 1, all.end()};
  }

  bool add(const char* position, const std::string& folder) {
    return kestro_shortcuts_model_add(model.get(), row_path(position).get(),
                                      file(test::make_folder(folder)).get());
  }

  void rename(const char* folder, const char* name) {
    GtkTreeIter iter;
    ASSERT_TRUE(kestro_shortcuts_model_iter_for_file(model.get(), file(folder).get(), &iter));
    kestro_shortcuts_model_rename(model.get(), &iter, name);
  }

  glue::Ref<KestroShortcutsModel> model;
};

TEST_F(ShortcutsModel, SystemRowsAndVolumesPrecedeTheBookmarksAndCannotBeEdited) {
  test::make_folder(test::home("Desktop"));
  test::Stick stick("media");
  load({uri("a") + " \t My Folder ", uri("b")});
  EXPECT_THAT(rows(), testing::ElementsAre(testing::_, "Trash", "Desktop", "File System", "Stick", "",
                                           "My Folder", "b"));

  // Row 4 is the stick and 5 the separator. The bookmarks are 6 and 7, and 8 is the place after
  // the last one, so drops are possible from 6 to 8.
  for (auto [row, possible] : {std::pair{"0", false}, {"4", false}, {"5", false}, {"6", true}, {"8", true}})
    EXPECT_EQ(kestro_shortcuts_model_drop_possible(model.get(), row_path(row).get()), possible) << row;
  // The next four edits aim at system rows or at a folder that has one already. All must leave the
  // rows as they are.
  kestro_shortcuts_model_remove(model.get(), row_path("2").get());
  kestro_shortcuts_model_move(model.get(), row_path("1").get(), row_path("7").get());
  rename("/", "Root");
  EXPECT_FALSE(add("8", test::home("Desktop")));
  stick.set_status({});
  EXPECT_THAT(rows(),
              testing::ElementsAre(testing::_, "Trash", "Desktop", "File System", "", "My Folder", "b"));
  // The row shows the name trimmed, but the line keeps its blanks. The last one survives the trim
  // in saved() because another line follows.
  EXPECT_EQ(saved().front(), uri("a") + " \t My Folder ");
}

TEST_F(ShortcutsModel, EditsAreSavedPrivately) {
  load({uri("a"), uri("b") + " Bee", uri("c")});
  std::vector<int> order;
  const auto reordered =
      glue::connect(model.get(), "rows-reordered",
                    [&](GtkTreePath*, GtkTreeIter*, int* moved) { order.assign(moved, moved + 7); });
  kestro_shortcuts_model_move(model.get(), row_path("6").get(), row_path("4").get());
  // GTK gives the old position for each new one: row 4 now holds what was row 6, and the former 4
  // and 5 moved down.
  EXPECT_EQ(order, (std::vector{0, 1, 2, 3, 6, 4, 5}));

  EXPECT_TRUE(add("5", "with blank"));
  // An empty name makes the row fall back to the folder's own and leaves just the URI in the line.
  // A line break in a name would start another bookmark, so it becomes a blank.
  rename("b", "");
  rename("c", "two\nlines");
  kestro_shortcuts_model_remove(model.get(), row_path("6").get());
  EXPECT_EQ(bookmarks(), (Lines{"two lines", "with blank", "b"}));
  EXPECT_EQ(saved(), (Lines{uri("c") + " two lines", test::uri(test::path("with blank")), uri("b")}));
  struct stat status {};
  stat(filename().c_str(), &status);
  EXPECT_EQ(status.st_mode & 0777, 0600U);
}

TEST_F(ShortcutsModel, LinesWithoutARowAreWrittenBackInPlace) {
  const std::string remote = "sftp://host/" + std::string(5000, 'x') + "  Server";
  const std::string unplugged = "file:///media/unplugged Disk";
  const std::string regular = test::uri(test::write_file("plain"));
  load({remote, uri("a"), unplugged, uri("b") + " caf\xe9", regular});
  // The remote, the missing and the regular file get no row. The lone byte \xe9 is shown as
  // U+FFFD, yet it must be saved unchanged.
  EXPECT_EQ(bookmarks(), (Lines{"a", "caf\uFFFD"}));

  add("6", "c");
  // Row 4 is "a", though its line is the second in the file, so rows and lines cannot be matched
  // by number.
  kestro_shortcuts_model_remove(model.get(), row_path("4").get());
  EXPECT_EQ(saved(), (Lines{remote, unplugged, uri("b") + " caf\xe9", regular, uri("c")}));
}

TEST_F(ShortcutsModel, OutsideEditsAreNoticedAndNeverOverwritten) {
  model = kestro_shortcuts_model_get_default();
  write({uri("first")});
  EXPECT_TRUE(test::run_until([&] { return bookmarks() == Lines{"first"}; })) << "the file did not exist";

  add("5", "ours");
  write({uri("ours"), uri("second")});
  EXPECT_TRUE(test::run_until([&] {
    return bookmarks() == Lines{"ours", "second"};
  })) << "after our own save";

  // The monitor has had no chance to tell about this one.
  write({uri("third"), uri("ours"), uri("second")});
  // The model still has "ours" in row 4, while the file has it in its second line. Only reading
  // the file again before the save keeps "third".
  kestro_shortcuts_model_remove(model.get(), row_path("4").get());
  EXPECT_EQ(saved(), (Lines{uri("third"), uri("second")}));
}

TEST_F(ShortcutsModel, AFailedWriteOrAnUnreadableFileReplacesNothing) {
  load({uri("a")});
  const test::ExpectedLog failure("Failed to write");
  // A single URI is longer than 10 bytes, so the save breaks off. The old content must still be
  // whole, while the new row stays.
  test::limit_file_size(10);
  add("5", "b");
  test::limit_file_size(-1);
  EXPECT_EQ(saved(), Lines{uri("a")});
  EXPECT_EQ(bookmarks(), (Lines{"a", "b"}));

  // Root may read a file whatever its mode, so chmod would have no effect without this.
  test::drop_privileges();
  chmod(filename().c_str(), 0);
  // Saving without having read the file would lose its lines, so nothing may be written.
  add("6", "c");
  chmod(filename().c_str(), 0600);
  EXPECT_EQ(saved(), Lines{uri("a")});
  EXPECT_EQ(failure.count(), 2);
}

// A folder that goes away keeps its line; one that the program moves takes its line along.
TEST_F(ShortcutsModel, BookmarksFollowTheirFolders) {
  const std::string doomed = uri("doomed");
  load({doomed, uri("old"), uri("proj/src") + " Source code", doomed + " Again"});
  ASSERT_TRUE(kestro_file_rename(file("old").get(), "new", nullptr));
  ASSERT_TRUE(kestro_file_rename(file("proj").get(), "project", nullptr));
  rmdir("doomed");
  EXPECT_TRUE(test::run_until([&] {
    return bookmarks() == Lines{"new", "Source code"};
  })) << glue::join(bookmarks(), ",");
  test::settle();
  EXPECT_EQ(saved(), (Lines{doomed, uri("new"), uri("project/src") + " Source code", doomed + " Again"}));

  kestro_file_moved({{test::vfs_path("project"), nullptr, true}});
  EXPECT_EQ(saved().size(), 4u) << "deleted for good, yet kept";
}

TEST_F(ShortcutsModel, AFolderOfAnotherMachineIsNoLocalFolder) {
  const std::string local = uri("shared");
  const std::string remote = "file://otherhost" + local.substr(7) + " Remote";
  load({remote, local});
  EXPECT_EQ(bookmarks(), Lines{"shared"});
  add("5", "other");
  EXPECT_EQ(saved(), (Lines{remote, local, uri("other")}));
}

}  // namespace
