// Cursor movement, type-ahead search and editing.
#include "icon-view-fixture.h"

namespace {

// Each step goes on from the cursor the last one left, with five rows to a line. Left then Down
// goes 5, 4, 9, and a page is three lines, so 9 becomes 24. Row 34 does not exist, so Down cannot
// leave 29, the last row in its column, and Page_Up from 32 gives 17.
TEST_F(IconView, KeysMoveThroughRows) {
  show(33);
  for (const auto& [keys, row] : {std::pair{"Down", 0},
                                  {"Left", 0},
                                  {"Right Right Right Right Right", 5},
                                  {"Left Down", 9},
                                  {"Page_Down", 24},
                                  {"Page_Down Down", 29},
                                  {"ctrl+p", 24},
                                  {"End", 32},
                                  {"Page_Up", 17},
                                  {"Home", 0}}) {
    test::press_keys(keys);
    EXPECT_EQ(cursor(), row) << keys;
    EXPECT_TRUE(visible().first <= row && row <= visible().second) << keys;
  }
}

// A column holds three rows here, so Right adds three: 0, 1, 4. Down runs on from 5, the foot of
// one column, to 6, the head of the next, and Page_Down from 3 stops at the foot, 5.
TEST_F(IconView, KeysAndTheWheelMoveThroughColumns) {
  qel_icon_view_set_layout_mode(view, QEL_ICON_VIEW_LAYOUT_COLS);
  show(100);
  for (const auto& [keys, row] :
       {std::pair{"Home Down Right", 4}, {"Down Down", 6}, {"Left", 3}, {"Page_Down", 5}}) {
    test::press_keys(keys);
    EXPECT_EQ(cursor(), row) << keys;
  }
  // Button 5 is the wheel turned down; with columns it has to move the horizontal adjustment.
  test::click(widget, 50, 50, 5);
  EXPECT_EQ(gtk_adjustment_get_value(horizontal), 68) << "560 to the power of 2/3";
}

TEST_F(IconView, ModifiersShapeTheSelection) {
  show(12);
  // The anchor stays at row 1 while shift moves the cursor to 6 and back to 0, so the range
  // shrinks and then turns round. With ctrl the cursor moves to 5 and leaves the selection alone
  // until ctrl+space adds that row.
  const std::pair<const char*, Rows> kSteps[] = {{"Home Right shift+Down", {1, 2, 3, 4, 5, 6}},
                                                 {"shift+Up shift+Left", {0, 1}},
                                                 {"ctrl+Down", {0, 1}},
                                                 {"ctrl+space", {0, 1, 5}},
                                                 {"Down", {10}},
                                                 {"ctrl+a", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                                                 {"ctrl+shift+a", {}}};
  for (const auto& [keys, rows] : kSteps) {
    test::press_keys(keys);
    EXPECT_EQ(selected(), rows) << keys;
  }
  // Selecting and unselecting everything left the cursor on row 10, and both keys activate that
  // row.
  test::press_keys("space Return");
  EXPECT_EQ(activated, (Rows{10, 10}));
}

// 32'767 is the largest signed 16-bit number, so the two steps down and the click all land on
// lines that such a number cannot hold.
TEST_F(IconView, KeysAndClicksWorkBeyondShortLineNumbers) {
  qel_icon_view_set_columns(view, 1);
  show(33'000);
  qel_icon_view_set_cursor(view, path(32'767).get(), nullptr, false);
  test::press_keys("Down Down");
  EXPECT_EQ(selected(), Rows{32'769});
  test::click(widget, 280, 170);
  EXPECT_EQ(selected(), Rows{32'768});
}

TEST_F(IconView, TypingSearches) {
  for (const char* name : {"alpha", "Readme", "rabbit", "report", "zeta"}) insert(-1, name);
  show(0);
  // The steps form one session. Case is ignored, so "re" finds Readme and then report; Down and Up
  // stay among the matches and stop at the last. An "x" makes it "rex", which matches nothing and
  // empties the selection. Return activates zeta and ends the search, which ctrl+f opens again.
  const std::pair<const char*, Rows> kSteps[] = {{"r e", {1}},
                                                 {"Down", {3}},
                                                 {"Down", {3}},
                                                 {"Up", {1}},
                                                 {"x", {}},
                                                 {"Escape z", {4}},
                                                 {"Return ctrl+f r a", {2}}};
  for (const auto& [keys, rows] : kSteps) {
    test::press_keys(keys);
    EXPECT_EQ(selected(), rows) << keys;
  }
  EXPECT_EQ(activated, Rows{4});

  click(0);
  EXPECT_EQ(selected(), Rows{0});
  EXPECT_EQ(gtk_grab_get_current(), nullptr) << "the click must also end the search";
  qel_icon_view_set_enable_search(view, false);
  test::press_keys("z");
  EXPECT_EQ(selected(), Rows{0});
}

TEST_F(IconView, EditsReachOnlyTheRowTheyBeganIn) {
  g_object_set(box, "editable", TRUE, nullptr);
  std::vector<std::string> edits;
  glue::on(box, "edited",
           [&](const std::string& row, const std::string& text) { edits.push_back(row + ":" + text); });
  show(8);
  const auto begin = [&] {
    qel_icon_view_set_cursor(view, path(6).get(), box, true);
    test::type_text("new");
  };
  const auto is_editing = [&] { return !test::find_widgets(widget, GTK_TYPE_ENTRY).empty(); };

  begin();
  ASSERT_TRUE(is_editing());
  EXPECT_NEAR(test::find_widgets(widget, GTK_TYPE_ENTRY)[0]->allocation.x, 120, 2);
  // A row added behind the edited one leaves its number alone, so the edit may go on and still
  // reports row 6.
  insert(-1, "after it");
  test::press_keys("Return");
  EXPECT_THAT(edits, testing::ElementsAre("6:new"));
  EXPECT_TRUE(gtk_widget_has_focus(widget));

  // Each of these shifts, removes or takes away the edited row, so the edit must end without an
  // "edited" signal. Dropping the model comes last because begin() needs a row 6.
  const std::function<void()> interruptions[] = {[&] { insert(0, "before it"); }, [&] { remove(0); },
                                                 [&] { remove(6); },
                                                 [&] { qel_icon_view_set_model(view, nullptr); }};
  for (const auto& interrupt : interruptions) {
    begin();
    interrupt();
    EXPECT_FALSE(is_editing());
  }
  EXPECT_EQ(edits.size(), 1);
}

TEST_F(IconView, ActivatableCellsTakeClicksAndKeys) {
  GtkCellRenderer* toggle = gtk_cell_renderer_toggle_new();
  gtk_cell_layout_pack_end(GTK_CELL_LAYOUT(view), toggle, FALSE);
  std::vector<std::string> toggled;
  glue::on(toggle, "toggled", [&](const std::string& row) { toggled.push_back(row); });
  show(8);
  // The click hits the toggle below the box of row 1 and moves the cursor there, which is why Down
  // then reaches row 6. A toggle uses up the click or key, so no row is activated.
  test::click(widget, 170, 98);
  test::press_keys("Down space");
  EXPECT_THAT(toggled, testing::ElementsAre("1", "6"));
  EXPECT_EQ(activated, Rows{});
}

}  // namespace
