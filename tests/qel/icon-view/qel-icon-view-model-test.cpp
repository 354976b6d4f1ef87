// How the view follows its model, and what it measures when.
#include "icon-view-fixture.h"
#include "qel/qel-layout.h"
#include "support/heap.h"

namespace {

TEST_F(IconView, SelectionAndCursorFollowTheirRows) {
  show(5);
  for (const int row : {1, 3}) qel_icon_view_select_path(view, path(row).get());
  qel_icon_view_set_cursor(view, path(3).get(), nullptr, false);
  selection_changes = 0;

  // Rows "1" and "3" are followed by content: the first insertion puts them at 2 and 4, the
  // removal at 1 and 3, the second insertion at 1 and 4. The selected rows stay the same, so no
  // change is signalled.
  insert(0, "new");
  remove(1);
  insert(2, "new");
  EXPECT_EQ(selected(), (Rows{1, 4}));
  EXPECT_EQ(selection_changes, 0);

  // Each entry gives the old position of the row that moves there. Old row 4 comes first and old
  // row 1 fourth, so the selection {1, 4} turns into {0, 3}.
  int order[] = {4, 5, 0, 1, 2, 3};
  gtk_list_store_reorder(store.get(), order);
  EXPECT_EQ(selected(), (Rows{0, 3}));
  EXPECT_EQ(cursor(), 0);

  // This row is both selected and under the cursor. Its loss counts as a selection change, and the
  // cursor passes to the row that takes its place.
  remove(0);
  EXPECT_EQ(selection_changes, 1);
  EXPECT_EQ(name_of(cursor()), "4");

  qel_icon_view_set_model(view, GTK_TREE_MODEL(new_store().get()));
  EXPECT_EQ(selection_changes, 2) << "or its owner would go on acting on the old selection";
  EXPECT_EQ(cursor(), -1);
  EXPECT_EQ(row_at(60, 50), -1);
}

TEST_F(IconView, SelectionModesLimitTheSelection) {
  show(3);
  // Row 7 does not exist and must be ignored. In single and browse mode, selecting row 1 replaces
  // row 0, and selecting everything has no effect. Browse mode refuses to give up its last row, so
  // it comes last; the other cases leave an empty selection for the next one.
  const struct {
    GtkSelectionMode mode;
    Rows after_selecting;
    Rows after_unselecting;
  } kCases[] = {{GTK_SELECTION_NONE, {}, {}},
                {GTK_SELECTION_SINGLE, {1}, {}},
                {GTK_SELECTION_MULTIPLE, {0, 1, 2}, {}},
                {GTK_SELECTION_BROWSE, {1}, {1}}};
  for (const auto& each : kCases) {
    qel_icon_view_set_selection_mode(view, each.mode);
    for (const int row : {0, 1, 7}) qel_icon_view_select_path(view, path(row).get());
    qel_icon_view_select_all(view);
    EXPECT_EQ(selected(), each.after_selecting) << each.mode;
    qel_icon_view_unselect_path(view, path(1).get());
    qel_icon_view_unselect_all(view);
    EXPECT_EQ(selected(), each.after_unselecting) << each.mode;
  }
}

TEST_F(IconView, UnfitModelsAndColumnsAreRefused) {
  const test::ExpectedLog not_a_list("GTK_TREE_MODEL_LIST_ONLY");
  const auto tree = glue::adopt(gtk_tree_store_new(1, G_TYPE_STRING));
  qel_icon_view_set_model(view, GTK_TREE_MODEL(tree.get()));
  EXPECT_EQ(qel_icon_view_get_model(view), model());

  const test::ExpectedLog not_text("column_type == G_TYPE_STRING");
  // The width column does not hold strings, so the text column has to stay unset, at -1.
  qel_icon_view_set_text_column(view, kWidth);
  EXPECT_EQ(qel_icon_view_get_text_column(view), -1);
}

TEST_F(IconView, ItsOwnTextCellComesAndGoes) {
  const auto cell_count = [this] {
    return glue::take_list<GtkCellRenderer>(gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(view))).size();
  };
  show(5);
  // Text and markup share one cell of the view's own, next to the box the test packed: two cells
  // in all. It stays as long as either column is set and goes with the second.
  g_object_set(view, "text-column", kName, "markup-column", kName, nullptr);
  GtkCellRenderer* below_the_box = nullptr;
  EXPECT_TRUE(qel_icon_view_get_item_at_pos(view, 14, 97, nullptr, &below_the_box));
  EXPECT_NE(below_the_box, box);
  qel_icon_view_set_text_column(view, -1);
  EXPECT_EQ(cell_count(), 2);
  qel_icon_view_set_markup_column(view, -1);
  EXPECT_EQ(cell_count(), 1);
}

TEST_F(IconView, AChangedRowIsMeasuredAgain) {
  show(10);
  GtkTreeIter iter = iter_of(2);
  // Row 2 now stretches the whole first line, so 150 pixels down is still row 2, where the second
  // line would otherwise have begun, and row 7 starts further below.
  gtk_list_store_set(store.get(), &iter, kHeight, 150, -1);
  EXPECT_EQ(row_at(280, 150), 2);
  EXPECT_EQ(row_at(280, 200), 7);

  // One row 250 wide widens every column, so only two fit and the second line starts with row 2.
  // Back at 100 there are five again, and it starts with row 5.
  for (const auto& [width, second_row] : {std::pair{250, 2}, {100, 5}}) {
    gtk_list_store_set(store.get(), &iter, kWidth, width, kHeight, 80, -1);
    EXPECT_EQ(row_at(100, 150), second_row) << width;
  }
}

TEST_F(IconView, TheTopRowStaysInPlaceWhenRowsComeBeforeIt) {
  show(100);
  gtk_adjustment_set_value(vertical, 455);
  ASSERT_EQ(row_at(60, 10), 25);
  // Ten rows make two lines of 90 pixels, so the adjustment must grow by 180 to keep old row 25,
  // now row 35, under the same spot.
  for (int i = 0; i < 10; ++i) insert(0, "new");
  ASSERT_TRUE(test::run_until([&] { return gtk_adjustment_get_value(vertical) != 455; }));
  EXPECT_EQ(gtk_adjustment_get_value(vertical), 455 + 180);
  test::click(widget, 60, 10);
  EXPECT_EQ(selected(), Rows{35}) << "the window must be where the adjustment says";

  // At the very top there is nothing to hold in place, so the new rows have to come into sight.
  gtk_adjustment_set_value(vertical, 0);
  for (int i = 0; i < 10; ++i) insert(0, "newer");
  EXPECT_EQ(visible().first, 0);
}

TEST_F(IconView, AScrollAskedForEarlyIsMadeUpFor) {
  // The heights vary from 40 to 100, so the position of a distant row cannot be worked out from
  // the first few lines.
  for (int row = 0; row < 2000; ++row) insert(-1, "row", 100, 40 + row % 7 * 10);
  qel_icon_view_scroll_to_path(view, path(1502).get(), true, 0, 0);
  // The scroll is still pending, as nothing has been shown yet. Its target moves from 1502 to
  // 1503, the fourth row of the line that starts at 1500.
  insert(0, "shifts the target");
  show(0);
  EXPECT_EQ(row_at(390, 50), 1503);
  EXPECT_EQ(visible().first, 1500);

  rows_read = 0;
  gtk_widget_queue_draw(widget);
  test::settle();
  EXPECT_GT(rows_read, 0) << "drawing must go on";
}

TEST_F(IconView, OnlyWhatComesIntoSightIsMeasured) {
  for (int row = 0; row < 20'000; ++row) insert(-1, "short", 50);
  // The one wide row lies far outside the visible part, yet it must set the column width from the
  // start. Columns made for the short rows would be narrower, and x = 500 would fall on a row
  // after 4.
  insert(15'000, "the longest label, far down", 100);
  show(0);
  EXPECT_LT(rows_read, 500);
  EXPECT_EQ(row_at(500, 50), 4) << "yet the columns have their final width";

  rows_read = 0;
  test::press_keys("End Page_Up ctrl+a");
  // The narrower window holds fewer columns and so forces a new layout, which may not read all
  // 20'001 rows either.
  gtk_window_resize(GTK_WINDOW(window), 450, 300);
  ASSERT_TRUE(test::run_until([&] { return widget->allocation.width == 450; }));
  test::settle();
  EXPECT_LT(rows_read, 500);
}

// Many long names of narrow letters, and a few short ones of wide letters at the end.
TEST_F(IconView, TheColumnsDoNotChangeWhileScrolling) {
  for (int row = 0; row < 1024; ++row) insert(-1, "illilllili" + std::to_string(row), -1, 20);
  for (int row = 0; row < 60; ++row) insert(-1, "WWWWWW" + std::to_string(row % 10), -1, 20);
  show(0);
  // Down from row 0 lands at the start of the second line, so the cursor equals the number of
  // columns.
  const auto per_row = [&] {
    test::press_keys("Home Down");
    return cursor();
  };
  const int columns = per_row();
  // This brings the wide names into sight; measuring them must not change the column count found
  // before.
  test::press_keys("End");
  EXPECT_EQ(per_row(), columns);
}

TEST_F(IconView, ScrollingBackIntoUnmeasuredRowsDoesNotJump) {
  // The height depends on the line: 30, 55, 80 and 105 in turn. Any guess for an unmeasured line
  // is therefore likely to differ from its real height.
  for (int row = 0; row < 5000; ++row) insert(-1, "row", 100, 30 + row / 5 % 4 * 25);
  show(0);
  gtk_adjustment_set_value(vertical, gtk_adjustment_get_upper(vertical) - 300);
  EXPECT_EQ(visible().second, 4999);

  for (int step = 0; step < 30; ++step) {
    Rows before(100);
    Rows after(100);
    // What was at y must be at y + 170 after scrolling up by 170. If a newly measured line above
    // corrected its height without the adjustment making up for it, the two lists would differ.
    for (int y = 0; y < 100; ++y) before[y] = row_at(60, y);
    gtk_adjustment_set_value(vertical, gtk_adjustment_get_value(vertical) - 170);
    for (int y = 0; y < 100; ++y) after[y] = row_at(60, y + 170);
    ASSERT_EQ(after, before) << "step " << step;
  }
}

TEST_F(IconView, ARendererMayRemoveItsRow) {
  gtk_cell_layout_set_cell_data_func(
      GTK_CELL_LAYOUT(view), box,
      [](GtkCellLayout*, GtkCellRenderer*, GtkTreeModel* model, GtkTreeIter* iter, gpointer) {
        // The removal happens while the view is asking for this very row, so the row and the count
        // of rows change in the middle of measuring.
        if (glue::get_cell<std::string>(model, iter, kName).ends_with('7'))
          gtk_list_store_remove(GTK_LIST_STORE(model), iter);
      },
      nullptr, nullptr);
  show(1000);
  test::press_keys("End Page_Up End");
  EXPECT_EQ(name_of(cursor()), "999");
  // Row "997" was removed when it came up for measuring, so "996" stands two places before "999".
  EXPECT_EQ(name_of(cursor() - 2), "996");
}

// A folder of a million files would otherwise leave its room with the view for good.
TEST_F(IconView, TheRoomOfRowsGoesWithThem) {
  constexpr int kKept = 10;
  constexpr int kPassing = 50'000;
  show(kKept);
  // Pending layout work has to finish first, or its memory would count as growth.
  test::settle();
  const size_t before = test::heap_in_use();
  for (int row = 0; row < kPassing; ++row) insert(-1, "passing");
  test::settle();
  ASSERT_GT(visible().second, kKept) << "laid out";
  // The rows behind move up with each removal, so the same index removes all of the passing rows.
  for (int row = 0; row < kPassing; ++row) remove(kKept);
  test::settle();
  // 64 KiB over 50'000 rows is about 1.3 bytes each, so even two bytes kept for each row would
  // fail.
  EXPECT_LT(test::heap_in_use(), before + 64 * 1024);
}

// A scroll bar narrows the view, which changes the margins and thereby the need for the scroll bar.
TEST_F(IconView, AScrolledWindowSettlesAtEverySize) {
  for (int row = 0; row < 8; ++row) insert(-1, "row");
  GtkWidget* scrolled = qel_layout_scrolled(widget);
  window = test::show_in_window(scrolled, 490, 170);
  int allocations = 0;
  const auto watch = glue::connect(widget, "size-allocate", [&] {
    // Endless reallocation would never return to the test, so a failed expectation could not end
    // it; g_error aborts at once.
    if (++allocations > 10) g_error("The scroll bar flickers for ever");
  });

  // Eight rows need only a few lines, so somewhere in this range of heights the scroll bar stops
  // being needed. Every pixel is tried because flicker may show at a single height.
  for (int height = 170; height < 230; ++height) {
    GtkAllocation allocation{0, 0, 490, height};
    allocations = 0;
    gtk_widget_size_allocate(scrolled, &allocation);
  }
}

}  // namespace
