/*
 * Tests the folder tree of the side pane on a real home folder: which folders get rows, when these
 * load and go, and how the cursor, menus, keys, drags and volumes act on them. A row that has not
 * been read yet holds a single "Loading..." child, which gives it an expander, and expanding it
 * puts the real folders there. Paths like "0:1" count the rows shown at that moment, so they
 * change as folders come, go or are renamed. What changes on the disk from outside reaches the
 * tree later and is awaited, while the effects of the program's own renames are compared at once.
 */
#include "kestro/side-pane/kestro-tree-pane.h"

#include <sys/stat.h>

#include "kestro/model/kestro-preferences.h"
#include "kestro/side-pane/kestro-side-pane.h"
#include "kestro/side-pane/kestro-tree-model.h"
#include "support/places.h"

namespace {

using test::home;
using test::Lines;
using test::row_path;

// Rows: 0 home, 1 trash, 2 file system.
class TreePane : public test::PlacesTest {
 protected:
  void open(const Lines& folders_in_home) {
    // The folders are made before the pane, so that expanding the home row at the end finds them
    // all. A name may hold a path, as in "d10/inner".
    for (const auto& name : folders_in_home) test::make_folder(home(name));
    pane = glue::create<GtkWidget>(KESTRO_TYPE_TREE_PANE);
    view = gtk_bin_get_child(GTK_BIN(pane));
    model = gtk_tree_view_get_model(GTK_TREE_VIEW(view));
    drive(pane);
    show(pane, 300, 400);
    expand("0");
  }

  void expand(const char* row) {
    gtk_tree_view_expand_row(GTK_TREE_VIEW(view), row_path(row).get(), FALSE);
    // Lets the folder finish loading, so that callers can compare the children right away.
    test::settle();
  }

  bool is_expanded(const char* row) {
    return gtk_tree_view_row_expanded(GTK_TREE_VIEW(view), row_path(row).get());
  }

  Lines children(const char* row) {
    GtkTreeIter iter;
    // A row that is not there yet gives a list that matches no expected one, so await_children can
    // go on asking.
    if (!gtk_tree_model_get_iter_from_string(model, &iter, row)) return {"<no such row>"};
    return test::list_rows(model, KESTRO_TREE_MODEL_COLUMN_NAME, &iter);
  }

  void await_children(const char* row, const Lines& names) {
    EXPECT_TRUE(test::run_until([&] { return children(row) == names; })) << glue::join(children(row), " ");
  }

  std::string selected() {
    GtkTreeIter iter;
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), nullptr, &iter))
      return "";
    return name_of(glue::get_cell<KestroFile*>(model, &iter, KESTRO_TREE_MODEL_COLUMN_FILE));
  }

  void click(const char* row, int button = 1) { test::click(view, 150, test::row_y(view, row), button); }

  Lines menu_of(const char* row, std::string_view choice = {}) {
    return run_menu([&] { click(row, 3); }, choice);
  }

  GtkWidget* pane = nullptr;
  GtkWidget* view = nullptr;
  GtkTreeModel* model = nullptr;
};

TEST_F(TreePane, RowsLoadWhenExpandedAndAreReleasedWhenNoLongerShown) {
  test::write_file(home("file"));
  open({"d10/inner", "d9", ".hidden"});
  // Numbers in names are compared by value, which puts 9 before 10. The regular file and the
  // hidden folder get no row.
  EXPECT_EQ(children("0"), (Lines{"d9", "d10"}));
  EXPECT_EQ(children("0:0"), Lines{"Loading..."});
  expand("0:0");
  expand("0:1");
  EXPECT_EQ(children("0:0"), Lines{});
  EXPECT_EQ(children("0:1"), Lines{"inner"});

  // Collapsing the home row also releases what was loaded below it, even under rows that were
  // expanded themselves. They go back to the placeholder and are read anew the next time.
  gtk_tree_view_collapse_row(GTK_TREE_VIEW(view), row_path("0").get());
  await_children("0:1", {"Loading..."});
  EXPECT_EQ(children("0:0"), Lines{"Loading..."});
  expand("0");
  expand("0:1");
  EXPECT_EQ(children("0:1"), Lines{"inner"});
}

// No view has listed the home folder, so nothing but the tree can find out where its links lead.
TEST_F(TreePane, LinksToFoldersHaveRows) {
  test::make_link(home("link"), test::make_folder("target"));
  test::make_link(home("to-file"), test::write_file("file"));
  test::make_link(home("dangling"), test::path("nothing"));
  open({"real"});
  // Only the link that leads to a folder gets a row, not the one to a file or the one to nothing.
  EXPECT_EQ(children("0"), (Lines{"link", "real"}));
}

TEST_F(TreePane, RowsFollowTheDiskByIdentity) {
  open({"Foo", "b/inner", "m"});
  test::make_folder(home("foo"));
  test::make_folder(home("a/deep/deeper"));
  await_children("0", {"a", "b", "Foo", "foo", "m"});
  EXPECT_EQ(children("0:0"), Lines{"Loading..."});

  // "b" is row 1 now that "a" has come. After its rename it sorts last but keeps its loaded child,
  // which shows that the row was moved and not made again.
  expand("0:1");
  ASSERT_TRUE(kestro_file_rename(file(home("b")).get(), "z", nullptr));
  EXPECT_EQ(children("0"), (Lines{"a", "Foo", "foo", "m", "z"}));
  EXPECT_EQ(children("0:4"), Lines{"inner"});
  // The leading dot makes it a hidden folder, so its row goes.
  ASSERT_TRUE(kestro_file_rename(file(home("a")).get(), ".a", nullptr));

  rmdir(home("foo").c_str());
  rmdir(home("m").c_str());
  // The name is back, but as a regular file, so "m" must not return.
  test::write_file(home("m"));
  rename(home("z").c_str(), home("c").c_str());
  await_children("0", {"c", "Foo"});

  kestro_preferences_set_boolean("misc-case-sensitive", true);
  // By character code, capital letters come before small ones, so "Foo" now precedes "c".
  EXPECT_EQ(children("0"), (Lines{"Foo", "c"}));
}

TEST_F(TreePane, HiddenFoldersShowOnRequestAndOnTheWayToTheCurrentOne) {
  open({"a/.hidden/inner", "a/.other"});
  go(home("a/.hidden/inner"));
  EXPECT_EQ(selected(), "~/a/.hidden/inner");
  // Only the hidden folder on the way to the current one is shown; ".other" stays out.
  EXPECT_EQ(children("0:0"), Lines{".hidden"});

  go(home());
  // Switching on and off filters the rows again. The current folder no longer needs ".hidden", so
  // it goes too and leaves "a" without children.
  kestro_side_pane_set_show_hidden(KESTRO_SIDE_PANE(pane), true);
  kestro_side_pane_set_show_hidden(KESTRO_SIDE_PANE(pane), false);
  EXPECT_EQ(children("0:0"), Lines{});
  kestro_side_pane_set_show_hidden(KESTRO_SIDE_PANE(pane), true);
  GtkTreeIter iter;
  ASSERT_TRUE(gtk_tree_model_get_iter(model, &iter, row_path("0").get()));
  const Lines top = children("0");
  // Other hidden folders in the home folder may have rows before "a" now, so its number is looked
  // up.
  const std::string row = "0:" + std::to_string(std::find(top.begin(), top.end(), "a") - top.begin());
  EXPECT_EQ(children(row.c_str()), (Lines{".hidden", ".other"}));
  expand(row.c_str());
  EXPECT_TRUE(is_expanded(row.c_str())) << "the expander must come back";
}

TEST_F(TreePane, TheRulesOfADestroyedViewNoLongerApply) {
  open({"a/.hidden"});
  GtkWidget* other = show(glue::create<GtkWidget>(KESTRO_TYPE_TREE_PANE, "show-hidden", TRUE), 100, 100);
  gtk_widget_destroy(other);
  // Filtering asks the rules of the views. One left behind by the destroyed pane would be asked
  // about a widget that is gone.
  kestro_tree_model_refilter(KESTRO_TREE_MODEL(model));
  EXPECT_EQ(children("0"), Lines{"a"});
}

// An idle that went on forever would keep `go` from returning.
TEST_F(TreePane, TheCursorStopsAboveAFolderThatCannotGetARow) {
  test::make_link(home("a/link"), test::make_folder("target"));
  test::make_folder("target/inner");
  open({"closed/inner"});
  expand("0:0");
  go(home("a/link/inner"));
  EXPECT_EQ(selected(), "~/a/link/inner") << "through a link";

  test::drop_privileges();
  // Mode 0100 lets the owner enter the folder but not list it. The current folder can therefore be
  // inside while the tree finds no row for it, and the cursor stops at "closed". Root could list
  // it all the same, hence the dropped privileges.
  chmod(home("closed").c_str(), 0100);
  go(home("closed/inner"));
  EXPECT_EQ(selected(), "~/closed");
  // Makes the folder readable again, as deleting its content requires.
  chmod(home("closed").c_str(), 0700);
}

TEST_F(TreePane, TheCursorStaysInTheBranchThatTheUserIsIn) {
  open({"a"});
  // This folder lies outside the home folder, so the cursor gets to it by way of the file system
  // row.
  go(test::make_folder("outside"));
  EXPECT_EQ(selected(), "outside");
  // The folder can be reached from the home row and from the file system row. The cursor keeps to
  // the second, where it is already, so row "0:0" stays unselected.
  go(home("a"));
  EXPECT_EQ(selected(), "~/a");
  EXPECT_FALSE(gtk_tree_selection_path_is_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)),
                                                   row_path("0:0").get()));
}

TEST_F(TreePane, TheDeleteKeyActsOnlyWhereTheMenuWould) {
  open({"doomed"});
  gtk_widget_grab_focus(view);
  gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)));
  // Waits for a question that must not come, neither with nothing selected nor on the trash or the
  // file system. If it is still waiting after that, nothing was asked.
  auto question = test::answer_next_dialog(GTK_RESPONSE_CANCEL);
  test::press_keys("shift+Delete");
  for (const char* root : {"1", "2"}) {
    click(root);
    test::press_keys("shift+Delete");
  }
  ASSERT_TRUE(question) << "nothing may have been asked";
  // Withdrawn, so that it cannot answer a later dialog.
  question.reset();

  click("0:0");
  EXPECT_EQ(requests, (Lines{"trash:///", "/", "~/doomed"}));
  test::press_keys("Delete");
  await_children("0", {});
  EXPECT_FALSE(test::exists(home("doomed")));
}

TEST_F(TreePane, MenusFitTheirRows) {
  open({"a"});
  EXPECT_EQ(menu_of("1"), (Lines{"Open", "Open in New Window", "-", "[Empty Trash]", "-", "[Cut]", "[Copy]",
                                 "[Paste Into Folder]", "[Delete]", "-", "Properties..."}));
  // Has to wait before the menu is used, because the dialog for the name comes up as soon as the
  // entry is chosen.
  const auto answer = test::answer_next_dialog(GTK_RESPONSE_OK);
  EXPECT_THAT(menu_of("0:0", "Create Folder..."),
              testing::IsSupersetOf({"Cut", "Copy", "Delete", "Rename..."}));
  EXPECT_TRUE(test::run_until([&] { return selected() == "~/a/New Folder"; }));
  // The new folder is opened as well as selected, while the right click on its parent opened
  // nothing.
  EXPECT_EQ(requests, Lines{"~/a/New Folder"});
}

TEST_F(TreePane, AHoveringDragExpandsARowUnlessItHasLeft) {
  test::write_file("dragged");
  open({"a/inner", "b/inner"});
  test::Drag drag({"dragged"}, GDK_ACTION_COPY);
  drag.move_to(view, 150, test::row_y(view, "0:1"));
  // Outside the pane, which is 300 by 400, so the drag has left the row.
  drag.move_to(view, 600, 600);
  const bool expanded_in_passing = is_expanded("0:1");  // on a slow machine
  test::outlast(750);
  // Compared with the state noted on leaving, since the row may have opened before the pointer got
  // away. It must not open afterwards.
  EXPECT_EQ(is_expanded("0:1"), expanded_in_passing);

  drag.move_to(view, 150, test::row_y(view, "0:0"));
  await_children("0:0", {"inner"});
  // The position of the new row is only right once the tree has been laid out again.
  test::settle();
  drag.move_to(view, 150, test::row_y(view, "0:0:0"));
  drag.drop();
  EXPECT_TRUE(test::run_until([] { return test::exists(home("a/inner/dragged")); }));
  EXPECT_TRUE(test::exists("dragged"));
}

TEST_F(TreePane, AVolumeIsMountedToExpandAndLetGoOfToUnmount) {
  test::make_folder("media/photos");
  open({});
  {
    test::Stick stick("media");
    // The stick has taken row 2 and moved the file system to 3. Expanding it mounts the volume
    // first.
    expand("2");
    EXPECT_EQ(children("2"), Lines{"photos"});
    const glue::Weak photos(file("media/photos").get());
    menu_of("2", "Unmount Volume");
    EXPECT_EQ(children("2"), Lines{"Loading..."});
    // A weak reference does not keep the file, so it turns false only if the tree has let go of it
    // too.
    EXPECT_FALSE(photos);
  }
  // The stick is gone with its scope, which leaves the home, trash and file system rows.
  EXPECT_EQ(gtk_tree_model_iter_n_children(model, nullptr), 3);
}

}  // namespace
