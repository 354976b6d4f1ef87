// The detailed list with its column model and the column editor.
#include "kestro/views/kestro-column-model.h"
#include "support/dialogs.h"
#include "support/folder-view.h"

namespace {

using testing::ElementsAre;

class DetailsView : public test::ViewTest {
 protected:
  static std::vector<std::string> titles(const test::FolderView& shown, bool visible = true) {
    std::vector<std::string> found;
    for (auto* column :
         glue::take_list<GtkTreeViewColumn>(gtk_tree_view_get_columns(GTK_TREE_VIEW(shown.child()))))
      if (static_cast<bool>(gtk_tree_view_column_get_visible(column)) == visible)
        found.emplace_back(gtk_tree_view_column_get_title(column));
    return found;
  }

  static int first_column_width(const test::FolderView& shown) {
    return gtk_tree_view_column_get_width(gtk_tree_view_get_column(GTK_TREE_VIEW(shown.child()), 0));
  }

  void store(const char* property, const char* text) {
    g_object_set(preferences.get(), property, text, nullptr);
  }
};

TEST_F(DetailsView, ColumnsFollowThePreferences) {
  const test::FolderView shown(KESTRO_TYPE_DETAILS_VIEW, "");
  EXPECT_THAT(titles(shown), ElementsAre("Name", "Size", "Type", "Date Modified"));
  EXPECT_THAT(titles(shown, false),
              ElementsAre("Date Accessed", "Owner", "Permissions", "MIME Type", "Group", "Natural Order"));

  // METAINFO, FILE and junk lead to no column. The name is shown although the first list leaves it
  // out, and since the second does too, it comes after the two columns that are placed there:
  // natural order, size, name.
  store("last-details-view-visible-columns",
        "KESTRO_COLUMN_METAINFO,junk,KESTRO_COLUMN_NONE,KESTRO_COLUMN_SIZE");
  store("last-details-view-column-order", "KESTRO_COLUMN_NONE,junk,KESTRO_COLUMN_SIZE,KESTRO_COLUMN_FILE");
  EXPECT_THAT(titles(shown), ElementsAre("Natural Order", "Size", "Name"));
}

TEST_F(DetailsView, StoredWidthsAreSaneAndApplyToFixedColumns) {
  // The widths are read by column number, and the name's is the fifth, 333. Zero becomes 1, while
  // the negative and the unreadable entry fall back to 50.
  store("last-details-view-column-widths", "0,-3,x,70,333,1,1,1,1,1,900");
  g_object_set(preferences.get(), "last-details-view-fixed-columns", TRUE, nullptr);
  const auto model = kestro_column_model_get_default();
  std::vector<int> widths;
  for (int column = 0; column < 5; ++column)
    widths.push_back(kestro_column_model_get_column_width(model.get(), KestroColumn(column)));
  EXPECT_THAT(widths, ElementsAre(1, 50, 50, 70, 333));

  const test::FolderView shown(KESTRO_TYPE_DETAILS_VIEW, "");
  EXPECT_EQ(first_column_width(shown), 333);

  // Dragging the header's edge resizes the column, and must not drag the selection.
  test::move_pointer(shown.child(), 333, 10);
  test::xdotool({"mousedown", "1"});
  for (const int x : {300, 233}) test::move_pointer(shown.child(), x, 10);
  test::xdotool({"mouseup", "1"});
  // The edge went from 333 to 233, so the column loses 100 pixels, give or take 3. The width is
  // read from the default model, which shows that the resize was stored there and not just drawn.
  EXPECT_NEAR(kestro_column_model_get_column_width(model.get(), KESTRO_COLUMN_NAME), 233, 3);
}

TEST_F(DetailsView, ColumnsGrowWithWhatComesIntoSightInABigFolder) {
  for (int i = 0; i < 1500; ++i) test::write_file(glue::format("d/%d", i));
  // The long name sorts after the 1500 names that start with a digit, so its row is far below what
  // is shown first.
  const std::string long_name = "d/z" + std::string(40, 'x');
  test::write_file(long_name);
  const test::FolderView shown(KESTRO_TYPE_DETAILS_VIEW, "d");
  const auto lazy = [&](int row) {
    return kestro_file_peek_info(kestro_list_model_get_nth_file(shown.model(), row))->flags &
           KESTRO_VFS_FILE_FLAGS_INCOMPLETE;
  };
  EXPECT_FALSE(lazy(3));
  EXPECT_TRUE(lazy(700)) << "rows out of sight are not read";
  EXPECT_LT(first_column_width(shown), 300);

  // Selecting scrolls the row into sight; its name then counts for the width, and the column grows
  // past 300.
  shown.select({long_name});
  EXPECT_TRUE(test::run_until([&] { return first_column_width(shown) > 300; }));
}

TEST_F(DetailsView, TheEditorMovesShowsAndResetsColumns) {
  const test::FolderView shown(KESTRO_TYPE_DETAILS_VIEW, "");
  // The handler has to be in place before the action that opens the dialog. The checks after
  // activate rely on the dialog being closed by then.
  const auto editing = test::on_dialog([&](GtkWidget* editor) {
    const auto sensitive = [&](const char* label) {
      return gtk_widget_is_sensitive(test::find_labelled(editor, label));
    };
    EXPECT_FALSE(sensitive("Move Up") || sensitive("Show") || sensitive("Hide"))
        << "the name is first and stays";
    // Two steps down take the name from first to third: size, type, name, date modified.
    test::press_button(editor, "Move Down");
    test::press_button(editor, "Move Down");

    GtkTreeView* list = GTK_TREE_VIEW(test::find_widgets(editor, GTK_TYPE_TREE_VIEW).at(0));
    // Row 9 is the last of the ten columns, the hidden natural order, so it can neither move down
    // nor be hidden.
    gtk_tree_view_set_cursor(list, standard_view::path_of_row(9).get(), nullptr, FALSE);
    EXPECT_FALSE(sensitive("Move Down") || sensitive("Hide"));
    test::press_button(editor, "Show");
    EXPECT_TRUE(sensitive("Hide"));
    EXPECT_THAT(titles(shown), ElementsAre("Size", "Type", "Name", "Date Modified", "Natural Order"));
    // The preferences already hold the changes while the dialog is still open.
    EXPECT_THAT(glue::get_property<std::string>(preferences.get(), "last-details-view-column-order"),
                testing::StartsWith("KESTRO_COLUMN_SIZE,KESTRO_COLUMN_TYPE,KESTRO_COLUMN_NAME,"));
    EXPECT_THAT(glue::get_property<std::string>(preferences.get(), "last-details-view-visible-columns"),
                testing::EndsWith(",KESTRO_COLUMN_TYPE,KESTRO_COLUMN_NONE"));

    test::press_button(editor, "Use Default");
    EXPECT_FALSE(sensitive("Move Up"));
    // Switching off the automatic growth is what sets fixed-columns, checked on the view below.
    test::press_button(editor, "Automatically expand columns as needed");
    test::press_button(editor, "Close");
  });
  shown.activate("setup-columns");
  EXPECT_THAT(titles(shown), ElementsAre("Name", "Size", "Type", "Date Modified"));
  EXPECT_TRUE(glue::get_property<bool>(shown.widget(), "fixed-columns"));
}

}  // namespace
