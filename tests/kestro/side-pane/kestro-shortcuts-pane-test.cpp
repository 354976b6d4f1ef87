/*
 * Shows the shortcuts pane in a window and works it with pointer, keys and drags, as a user would.
 * The results are read from the bookmark rows and from the list of folders that the pane asked to
 * open, which must stay empty after menus and drags that open nothing. Going to a folder works in
 * the other direction and makes the selection follow. Rows are given by number, and their place on
 * the screen is looked up at each use, so a number means whatever stands there at that moment.
 */
#include "kestro/side-pane/kestro-shortcuts-pane.h"

#include "kestro/side-pane/kestro-shortcuts-model.h"
#include "kestro/side-pane/kestro-side-pane.h"
#include "support/places.h"

namespace {

using test::Lines;
using testing::HasSubstr;

// Rows: 0 home, 1 trash, 2 file system, 3 separator, then the bookmarks a, b and c.
class ShortcutsPane : public test::PlacesTest {
 protected:
  ShortcutsPane() {
    std::string lines;
    for (const char* name : {"a", "b", "c"}) lines += test::uri(test::make_folder(name)) + "\n";
    // Has to be in place before the pane is created, so that the three bookmarks are there from
    // the start.
    test::write_file(test::home(".gtk-bookmarks"), lines);
    pane = glue::create<GtkWidget>(KESTRO_TYPE_SHORTCUTS_PANE);
    view = gtk_bin_get_child(GTK_BIN(pane));
    drive(pane);
    show(pane, 200, 400);
  }

  Lines bookmarks() {
    const Lines rows =
        test::list_rows(gtk_tree_view_get_model(GTK_TREE_VIEW(view)), KESTRO_SHORTCUTS_MODEL_COLUMN_NAME);
    // Counts on exactly four rows before the bookmarks. A plugged volume adds one before the
    // separator, so this does not fit while there is a stick.
    return {rows.begin() + 4, rows.end()};
  }

  void click(const char* row, int button = 1) { test::click(view, 60, test::row_y(view, row), button); }

  // Returns the entries of the context menu and activates the chosen one, if given. A "-" is a
  // separator, and brackets mark an entry that cannot be used.
  Lines menu_of(const char* row, std::string_view choice = {}) {
    return run_menu([&] { click(row, 3); }, choice);
  }

  // The fraction is the height within the row: near 0 or 1 the drop goes between rows, around 0.5
  // it goes into the row.
  void drop(test::Drag&& drag, const char* row, double fraction) {
    drag.move_to(view, 60, test::row_y(view, row, fraction));
    drag.drop();
  }

  // While a cell is being edited, GTK puts an entry into the tree view.
  bool is_editing() { return !test::find_widgets(view, GTK_TYPE_ENTRY).empty(); }

  GtkWidget* pane;
  GtkWidget* view;
};

TEST_F(ShortcutsPane, AClickOpensTheRowAndTheSelectionFollowsTheFolder) {
  click("5");
  test::xdotool({"keydown", "ctrl"});
  // Neither a click with Ctrl held nor one on the separator may open anything, so "b" from row 5
  // remains the only request.
  click("6");
  test::xdotool({"keyup", "ctrl"});
  click("3");
  EXPECT_EQ(requests, Lines{"b"});

  GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
  go("a");
  EXPECT_TRUE(gtk_tree_selection_path_is_selected(selection, test::row_path("4").get()));
  go(test::make_folder("elsewhere"));
  EXPECT_EQ(gtk_tree_selection_count_selected_rows(selection), 0);
}

TEST_F(ShortcutsPane, MenusFitTheirRows) {
  EXPECT_EQ(menu_of("1"), (Lines{"Open", "Open in New Window", "-", "[Empty Trash]", "-", "[Remove Shortcut]",
                                 "[Rename Shortcut]"}));
  menu_of("5", "Remove Shortcut");
  EXPECT_EQ(bookmarks(), (Lines{"a", "c"}));
  EXPECT_EQ(requests, Lines{});
}

TEST_F(ShortcutsPane, RowsAreEditableOnlyDuringARenaming) {
  menu_of("4", "Rename Shortcut");
  test::press_keys("W o r k Return");
  menu_of("5", "Rename Shortcut");
  ASSERT_TRUE(is_editing());
  // Escape must drop the "x" typed before it, so "b" keeps its name.
  test::press_keys("x Escape");
  EXPECT_EQ(bookmarks(), (Lines{"Work", "b", "c"}));

  GtkTreeViewColumn* column = gtk_tree_view_get_column(GTK_TREE_VIEW(view), 0);
  // The last argument asks GTK to start editing, which it does only if the cell is editable.
  gtk_tree_view_set_cursor(GTK_TREE_VIEW(view), test::row_path("2").get(), column, TRUE);
  EXPECT_FALSE(is_editing());
}

TEST_F(ShortcutsPane, DraggingABookmarkMovesItWithoutOpeningIt) {
  // "c" goes above "b", then "a" below "c". The last drop, on the home row, is no place for a
  // bookmark, so "b" lands at the first one that is.
  drop({view, 60, test::row_y(view, "6")}, "5", 0.1);
  EXPECT_EQ(bookmarks(), (Lines{"a", "c", "b"}));
  drop({view, 60, test::row_y(view, "4")}, "5", 0.9);
  EXPECT_EQ(bookmarks(), (Lines{"c", "a", "b"}));
  drop({view, 60, test::row_y(view, "6")}, "0", 0.5);
  EXPECT_EQ(bookmarks(), (Lines{"b", "c", "a"}));
  EXPECT_EQ(requests, Lines{});
}

TEST_F(ShortcutsPane, FilesGoIntoARowAndFoldersBetweenRowsBecomeBookmarks) {
  const auto known = file(test::write_file("moved"));  // a move is suggested only for files on show
  drop({{"moved"}, GDK_ACTION_COPY | GDK_ACTION_MOVE}, "5", 0.5);
  EXPECT_TRUE(test::run_until([] { return test::exists("b/moved") && !test::exists("moved"); }));

  for (const char* name : {"x", "y", "z"}) test::make_folder(name);
  test::write_file("plain");
  std::string message;
  const auto answer = test::answer_next_dialog(GTK_RESPONSE_CLOSE, &message);
  // Dropped at the lower edge of "a". "x" and "y" get rows, "c" has one already and is passed
  // over, and "plain" brings up the message and ends the adding, so "z" gets none.
  drop({{"x", "c", "y", "plain", "z"}, GDK_ACTION_COPY | GDK_ACTION_LINK}, "4", 0.95);
  EXPECT_TRUE(test::run_until([&] { return !answer; }));
  EXPECT_THAT(message, HasSubstr("plain\" does not refer to a directory"));
  EXPECT_EQ(bookmarks(), (Lines{"a", "x", "y", "b", "c"}));
}

TEST_F(ShortcutsPane, AVolumeIsMountedBeforeItOpens) {
  // The stick takes row 3 and moves the separator to 4.
  test::Stick stick("media");
  test::settle();
  EXPECT_THAT(menu_of("3"), testing::IsSupersetOf({"Mount Volume", "[Unmount Volume]"}));

  stick.broken = true;
  std::string message;
  const auto answer = test::answer_next_dialog(GTK_RESPONSE_CLOSE, &message);
  click("3");
  EXPECT_THAT(message, HasSubstr("Failed to mount \"Stick\""));
  EXPECT_EQ(requests, Lines{});

  stick.broken = false;
  menu_of("3", "Open");
  EXPECT_EQ(requests, Lines{"media"});
}

TEST_F(ShortcutsPane, SendToBookmarksTheSelectedFolders) {
  const auto manager = glue::adopt(gtk_ui_manager_new());
  const auto menus = glue::adopt(gtk_action_group_new("menus"));
  // GtkUIManager needs an action for each menu that the merged interface names, so these must
  // exist before the pane gets the manager.
  for (const char* name : {"file-menu", "sendto-menu", "file-context-menu"})
    gtk_action_group_add_action(menus.get(), glue::adopt(gtk_action_new(name, name, nullptr, nullptr)).get());
  gtk_ui_manager_insert_action_group(manager.get(), menus.get(), 0);
  kestro_component_set_ui_manager(KESTRO_COMPONENT(pane), manager.get());
  GtkAction* action = gtk_ui_manager_get_action(
      manager.get(), "/file-context-menu/sendto-menu/placeholder-sendto-sidepane/sendto-shortcuts");
  ASSERT_TRUE(action);
  const auto select = [&](KestroFileList files) {
    const KestroSharedFileList selection(std::move(files));
    g_object_set(pane, "selected-files", &selection, nullptr);
  };

  // One regular file among the selected is enough to hide the action.
  select({file("a"), file(test::write_file("plain"))});
  EXPECT_FALSE(gtk_action_get_visible(action));
  select({file("a"), file(test::make_folder("d"))});
  EXPECT_STREQ(gtk_action_get_label(action), "Side Pane (Create Shortcuts)");
  // "a" is a bookmark already, so only "d" is added. With both of them bookmarked, the action
  // stays visible but has nothing left to do.
  gtk_action_activate(action);
  EXPECT_EQ(bookmarks(), (Lines{"a", "b", "c", "d"}));
  EXPECT_TRUE(gtk_action_get_visible(action) && !gtk_action_get_sensitive(action));

  gtk_widget_destroy(pane);
  // Just the group made above is left, so the pane has taken its own out of the manager.
  EXPECT_EQ(g_list_length(gtk_ui_manager_get_action_groups(manager.get())), 1U);
}

}  // namespace
