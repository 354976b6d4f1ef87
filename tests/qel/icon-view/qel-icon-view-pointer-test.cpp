// Clicks, the rubber band, hovering, and drag and drop.
#include "icon-view-fixture.h"

namespace {

TEST_F(IconView, ClicksSelect) {
  // Quick clicks in a row would otherwise count as double clicks and activate rows.
  set_double_clicks(false);
  show(12);
  // The click selects nothing but does set the anchor, which is why the next one selects from 1 to
  // 3.
  click(3, "shift");
  EXPECT_EQ(selected(), Rows{}) << "there was no anchor yet";
  click(1, "shift");
  EXPECT_EQ(selected(), (Rows{1, 2, 3}));
  click(7, "ctrl");
  click(2, "ctrl");
  EXPECT_EQ(selected(), (Rows{1, 3, 7}));
  click(7);
  EXPECT_EQ(selected(), (Rows{1, 3, 7})) << "they may be about to be dragged";
  click(8);
  // Button 3 over row 0, which is not selected, leaves the selection as it is.
  test::click(widget, 60, 50, 3);
  EXPECT_EQ(selected(), Rows{8});
  // There are only twelve rows, so slot 14 is empty space, and a plain click there clears the
  // selection.
  click(14);
  EXPECT_EQ(selected(), Rows{});
  EXPECT_EQ(activated, Rows{});

  set_double_clicks(true);
  point_at(6);
  test::xdotool({"click", "--repeat", "2", "1"});
  EXPECT_EQ(activated, Rows{6});
}

TEST_F(IconView, SingleClicksActivate) {
  set_double_clicks(false);
  qel_icon_view_set_single_click(view, true);
  show(12);
  // Neither a click with ctrl nor a press on one row released over another may activate anything.
  click(1, "ctrl");
  point_at(2);
  test::xdotool({"mousedown", "1"});
  point_at(3);
  test::xdotool({"mouseup", "1"});
  EXPECT_EQ(activated, Rows{});
  click(4);
  EXPECT_EQ(activated, Rows{4}) << "earlier presses must not get in the way";

  set_double_clicks(true);
  point_at(6);
  // The second click of a pair must not activate the row again, so row 6 is added once.
  test::xdotool({"click", "--repeat", "2", "1"});
  EXPECT_EQ(activated, (Rows{4, 6}));
}

TEST_F(IconView, RestingSelectsInTheSingleClickMode) {
  g_object_set(view, "single-click", TRUE, "single-click-timeout", 20, nullptr);
  show(12);
  point_at(2);
  ASSERT_TRUE(test::run_until([&] { return selected() == Rows{2}; }));
  // With ctrl held, resting adds a row to the selection instead of replacing it.
  test::xdotool({"keydown", "ctrl"});
  point_at(6);
  ASSERT_TRUE(test::run_until([&] { return selected() == Rows{2, 6}; }));
  test::xdotool({"keyup", "ctrl"});

  // Both moves arrive before the main loop runs again. A later timer shows that the first had its chance.
  test::run({"xdotool", "mousemove", "60", "50", "mousemove", "900", "900"});
  // The sync waits until the server has dealt with everything, so both moves are queued before
  // settle() handles them.
  gdk_display_sync(gdk_display_get_default());
  test::settle();
  bool waited = false;
  // 40 ms is twice the timeout for resting, and the low priority lets a selection timer that is
  // due go first.
  const auto later = glue::timeout(G_PRIORITY_LOW, 40, [&] { waited = true; });
  ASSERT_TRUE(test::run_until([&] { return waited; }));
  EXPECT_EQ(selected(), (Rows{2, 6}));
}

TEST_F(IconView, TheRubberBandFlipsWhatItCovers) {
  show(12);
  qel_icon_view_select_path(view, path(9).get());
  // The band has to start in empty space, as a press on an item would not start one. This press
  // without ctrl also drops row 9.
  test::move_pointer(widget, 5, 5);
  test::xdotool({"mousedown", "1"});
  point_at(6);
  EXPECT_EQ(selected(), (Rows{0, 1, 5, 6}));
  point_at(1);
  EXPECT_EQ(selected(), (Rows{0, 1}));
  test::xdotool({"mouseup", "1"});

  // This point lies in the gap right of row 2 and above the second line. With ctrl the band works
  // on the {0, 1} it found: over 0 to 2 it leaves {2}. Drawn back to 1 and 2, it gives row 0 its
  // old state again and leaves {0, 2}.
  test::move_pointer(widget, 335, 95);
  test::xdotool({"keydown", "ctrl", "mousedown", "1"});
  point_at(0);
  EXPECT_EQ(selected(), Rows{2});
  point_at(1);
  test::xdotool({"mouseup", "1", "keyup", "ctrl"});
  EXPECT_EQ(selected(), (Rows{0, 2}));
  EXPECT_EQ(gtk_grab_get_current(), nullptr);
}

TEST_F(IconView, TheRubberBandScrollsBeyondTheEdge) {
  show(1000);
  test::move_pointer(widget, 5, 5);
  test::xdotool({"mousedown", "1"});
  // The pointer stays still far below the view, so the scrolling has to go on without further
  // motion events.
  test::move_pointer(widget, 60, 1000);
  ASSERT_TRUE(test::run_until([&] { return visible().second == 999; }));
  test::xdotool({"mouseup", "1"});
  Rows first_column;
  // The band is only as wide as the first column, so it takes every fifth row, including those
  // that have scrolled out of sight.
  for (int row = 0; row < 1000; row += 5) first_column.push_back(row);
  EXPECT_EQ(selected(), first_column);
}

// As in a window, where a status bar lies just below the view.
TEST_F(IconView, TheRubberBandScrollsAsSoonAsThePointerLeavesTheView) {
  for (int row = 0; row < 100; ++row) insert(-1, std::to_string(row));
  GtkWidget* box = gtk_vbox_new(FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), widget, TRUE, TRUE, 0);
  GtkWidget* below = gtk_event_box_new();
  // The strip wants pointer motion for itself, yet moving onto it must not interrupt the band.
  gtk_widget_add_events(below, GDK_POINTER_MOTION_MASK);
  gtk_widget_set_size_request(below, -1, 40);
  gtk_box_pack_start(GTK_BOX(box), below, FALSE, FALSE, 0);
  window = test::show_in_window(box, 560, 340);

  test::move_pointer(widget, 5, 5);
  test::xdotool({"mousedown", "1"});
  test::move_pointer(widget, 60, 150);
  const Rows in_sight = selected();
  EXPECT_EQ(in_sight, (Rows{0, 5})) << "the band covers what it is drawn over";
  test::move_pointer(below, 60, 13);
  ASSERT_TRUE(test::run_until([&] { return visible().second == 99; }));
  EXPECT_EQ(selected().back(), 95) << "the band follows the view down to its end";
  test::xdotool({"mouseup", "1"});
}

TEST_F(IconView, DropPositionsIncludeTheScrollOffset) {
  show(100);
  // Scrolled by 190, y = 40 is 230 in the content. That is the third line of 90 pixels, which
  // starts with row 10; without the offset it would be row 0.
  gtk_adjustment_set_value(vertical, 190);
  const struct {
    int x;
    int y;
    QelIconViewDropPosition position;
  } kCases[] = {{20, 40, QEL_ICON_VIEW_DROP_LEFT},
                {100, 40, QEL_ICON_VIEW_DROP_RIGHT},
                {60, 10, QEL_ICON_VIEW_DROP_ABOVE},
                {60, 70, QEL_ICON_VIEW_DROP_BELOW},
                {60, 40, QEL_ICON_VIEW_DROP_INTO}};
  for (const auto& each : kCases) {
    Path item;
    QelIconViewDropPosition position{};
    EXPECT_TRUE(qel_icon_view_get_dest_item_at_pos(view, each.x, each.y, &item, &position));
    EXPECT_EQ(row_of(item.get()), 10);
    EXPECT_EQ(position, each.position);
  }
}

TEST_F(IconView, DraggingReordersRows) {
  g_object_set(view, "reorderable", TRUE, "single-click", TRUE, nullptr);
  show(8);
  const auto drag = [&](int slot, int x, int y, int row_after) {
    const std::string name = name_of(slot);
    point_at(slot);
    test::xdotool({"mousedown", "1"});
    // A drag starts only after some movement, and the drop target follows from motion events, so
    // the pointer arrives in small steps. Releasing before a target is known would drop nothing.
    for (const int step : {4, 2, 0}) test::move_pointer(widget, x - step, y);
    ASSERT_TRUE(test::run_until([&] {
      Path target;
      qel_icon_view_get_drag_dest_item(view, &target, nullptr);
      return target != nullptr;
    }));
    test::xdotool({"mouseup", "1"});
    // The name must be in its new place and the count back at eight, so neither a leftover copy
    // nor a lost row passes.
    EXPECT_TRUE(test::run_until(
        [&] { return gtk_tree_model_iter_n_children(model(), nullptr) == 8 && name_of(row_after) == name; }));
    test::settle();
  };
  // The first drop is at the right edge of row 2, so the row lands behind it and becomes 2 itself.
  // The second is in empty space after the last row, which means the end.
  drag(0, 320, 50, 2);
  drag(1, 500, 250, 7);
  EXPECT_EQ(activated, Rows{});

  qel_icon_view_unset_model_drag_dest(view);
  EXPECT_FALSE(qel_icon_view_get_reorderable(view));
}

}  // namespace
