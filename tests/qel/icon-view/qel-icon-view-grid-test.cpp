#include "qel/icon-view/qel-icon-view-grid.h"

#include <random>
#include <set>

#include "support/support.h"

namespace {

using namespace qel::icon_view;
using Rect = std::array<int, 4>;

Rect numbers(const GdkRectangle& rect) {
  return {rect.x, rect.y, rect.width, rect.height};
}

class IconGrid : public testing::Test {
 protected:
  void add(int count, const std::vector<CellSize>& cells) {
    for (int i = 0; i < count; ++i) {
      items.insert(items.size());
      items.set_shape(items.size() - 1, make_shape(cells, metrics.stacked, metrics.spacing));
    }
  }
  void add(int count, int width, int height) { add(count, {{{width, height}}}); }

  void arrange(int width, int height, Grid::Outcome previous = {}) {
    metrics.viewport = {width, height};
    grid.arrange(metrics, previous);
  }

  Rect rect(int index) { return numbers(grid.place(index).rect); }
  int per_line() { return grid.outcome().per_line; }

  Items items;
  Metrics metrics;
  Grid grid{items};
};

TEST_F(IconGrid, RowsSpreadTheirItemsEvenly) {
  add(10, 100, 50);
  arrange(500, 100);
  EXPECT_EQ(rect(4), (Rect{400, 0, 100, 50}));
  EXPECT_EQ(rect(5), (Rect{0, 56, 100, 50}));

  arrange(460, 100);
  EXPECT_EQ(rect(3), (Rect{348, 12, 100, 50}));
  EXPECT_EQ(rect(4), (Rect{12, 68, 100, 50}));
  EXPECT_EQ(grid.size(), (Size{460, 12 + 3 * 56 + 12}));

  metrics.focus_width = 1;
  arrange(500, 100);
  EXPECT_EQ(rect(1), (Rect{18 + 1 + 120, 18 + 1, 100, 50})) << "four fit, with 92 to spare";

  metrics.columns = 3;
  for (const int width : {100, 2000}) {
    arrange(width, 100);
    EXPECT_EQ(per_line(), 3);
  }
}

TEST_F(IconGrid, WideItemsSpanColumns) {
  metrics.item_width = 100;
  add(1, 80, 50);
  add(1, 200, 50);
  add(3, 80, 50);
  arrange(400, 100);
  EXPECT_EQ(rect(1), (Rect{100, 0, 200, 50}));
  EXPECT_EQ(grid.place(2).slot, 3);
  EXPECT_EQ(grid.line_of(3), 1);
}

TEST_F(IconGrid, SlotsAreAsWideAsTheWidestItemStillThere) {
  add(3, 100, 50);
  add(1, 300, 50);
  arrange(500, 100);
  EXPECT_EQ(per_line(), 1);

  items.erase(3);
  arrange(500, 100);
  EXPECT_EQ(per_line(), 3);
  EXPECT_EQ(grid.line_count(), 1);

  items.set_shape(0, make_shape({{{200, 50}}}, metrics.stacked, metrics.spacing));
  arrange(500, 100);
  EXPECT_EQ(per_line(), 2);
  EXPECT_EQ(grid.line_count(), 2);
  EXPECT_EQ(grid.line_of(2), 1);
}

TEST_F(IconGrid, RightToLeftRowsCountFromTheRight) {
  metrics.right_to_left = true;
  add(6, 100, 50);
  arrange(460, 100);
  EXPECT_EQ(rect(0)[0], 348);
  EXPECT_EQ(rect(5)[0], rect(1)[0]);
  EXPECT_EQ(grid.place(5).slot, 1) << "also in a short last row, or Down would change columns";
  EXPECT_EQ(grid.place(1).slot, 1);
}

TEST_F(IconGrid, ColumnsAreAsWideAsTheirWidestItem) {
  metrics.in_rows = metrics.stacked = false;
  add(2, 40, 20);
  add(1, 90, 10);
  add(2, 30, 20);
  arrange(100, 116);
  EXPECT_EQ(per_line(), 3) << "a fourth would just reach the edge";
  EXPECT_EQ(rect(0), (Rect{6, 6, 90, 20}));
  EXPECT_EQ(rect(4), (Rect{102, 32, 30, 20}));
  EXPECT_EQ(grid.size(), (Size{144, 90}));
}

TEST_F(IconGrid, CellsShareTheLargestSizesOfTheirLine) {
  metrics.spacing = 4;
  add(1, {{{20, 10}}, {{40, 30}}, {{99, 99}, false}});
  add(1, {{{60, 30}}, {{20, 40}}, {{99, 99}, false}});
  arrange(120, 50);

  const CellStyle styles[] = {{.at_end = true, .xalign = 0, .yalign = 0}, {}, {}};
  const Place place = grid.place(0, styles);
  EXPECT_EQ(numbers(place.rect), (Rect{0, 0, 60, 74}));
  ASSERT_EQ(place.cells.size(), 2);
  EXPECT_EQ(numbers(place.cells[1].box), (Rect{10, 5, 40, 30}));
  EXPECT_EQ(numbers(place.cells[0].box), (Rect{0, 44, 20, 10}));
  EXPECT_EQ(numbers(place.cells[0].area), (Rect{0, 44, 60, 30}));

  EXPECT_EQ(grid.hit({20, 54}, styles).value_or(Hit{}).cell, 0);
  EXPECT_EQ(grid.hit({21, 54}, styles).value_or(Hit{}).cell, kNone);
  EXPECT_EQ(grid.hit({21, 77}, styles).value_or(Hit{}).place.index, 0);
  EXPECT_FALSE(grid.hit({21, 78}, styles));
}

TEST_F(IconGrid, CellsSideBySideAreMirroredRightToLeft) {
  metrics.stacked = false;
  metrics.right_to_left = true;
  add(1, {{{20, 20}}, {{50, 10}}});
  arrange(70, 50);
  const CellStyle styles[2] = {};
  const Place place = grid.place(0, styles);
  EXPECT_EQ(numbers(place.cells[0].box), (Rect{50, 0, 20, 20}));
  EXPECT_EQ(numbers(place.cells[1].box), (Rect{0, 5, 50, 10}));
}

TEST_F(IconGrid, MarginsNeitherHideALoneItemNorBringAScrollBar) {
  add(1, 100, 50);
  arrange(1900, 400);
  EXPECT_EQ(rect(0), (Rect{900, 50, 100, 50}));
  arrange(1900, 100);
  EXPECT_EQ(grid.size().height, 100);
}

TEST_F(IconGrid, NoColumnIsGainedOnlyToOverflow) {
  // Three to a row put the two tall items into different rows.
  add(2, 100, 10);
  add(2, 100, 100);
  arrange(200, 150);
  arrange(300, 150, grid.outcome());
  EXPECT_EQ(per_line(), 2);
  arrange(300, 150);
  EXPECT_EQ(per_line(), 3);
}

TEST_F(IconGrid, EmptyItemsAreLaidOut) {
  add(3, 0, 0);
  metrics.row_spacing = metrics.column_spacing = 0;
  for (const bool in_rows : {true, false}) {
    metrics.in_rows = in_rows;
    arrange(100, 100);
    EXPECT_EQ(per_line(), 3);
  }
}

TEST_F(IconGrid, MeasuringALineMovesOnlyThoseAfterIt) {
  items.reset(200'000);
  for (const int index : {0, 1}) items.set_shape(index, make_shape({{{100, 44}}}, true, 0));
  arrange(200, 100);
  ASSERT_TRUE(grid.lacks_estimate());
  grid.estimate_from({0, 1});
  arrange(200, 100);
  EXPECT_EQ(grid.size().height, 100'000 * 50);

  for (const int index : {140'000, 140'001}) items.set_shape(index, make_shape({{{90, 64}}}, true, 0));
  grid.update_line(70'000);
  EXPECT_EQ(rect(140'001), (Rect{100, 3'500'000, 100, 64}));
  EXPECT_EQ(grid.lines_between(3'500'069, 3'500'070).begin, 70'000);
  EXPECT_EQ(grid.lines_between(3'500'069, 3'500'070).end, 70'002);
  EXPECT_EQ(grid.size().height, 100'000 * 50 + 20);
}

TEST(IconScrolling, GoesAsFarAsNeeded) {
  constexpr Stretch kView{100, 200};
  EXPECT_EQ(scroll_into_view({150, 50}, kView, 1, false, {}), 100);
  EXPECT_EQ(scroll_into_view({80, 50}, kView, 1, false, {}), 79);
  EXPECT_EQ(scroll_into_view({280, 50}, kView, 1, false, {}), 131);
  EXPECT_EQ(scroll_into_view({80, 50}, kView, 1, true, {}), 100);
  EXPECT_EQ(scroll_into_view({280, 50}, kView, 1, true, {}), 100);
  EXPECT_EQ(scroll_into_view({150, 300}, kView, 1, false, {}), 251);
  EXPECT_EQ(scroll_into_view({150, 300}, kView, 1, false, 150), 100);
}

TEST(IconItems, KeepTheirSelectionAndShapesThroughRandomChanges) {
  std::mt19937 random(1);
  Items items;
  std::vector<char> expected;
  for (int step = 0; step < 5000; ++step) {
    const int index = static_cast<int>(random() % (expected.size() + 1));
    const unsigned action = items.contains(index) ? random() % 5 : 0;
    if (action < 2) {
      items.insert(index);
      expected.insert(expected.begin() + index, false);
    } else if (action == 2) {
      items.erase(index);
      expected.erase(expected.begin() + index);
    } else if (action == 3 && random() % 2 == 0) {
      items.set_shape(index, make_shape({{{static_cast<int>(random() % 4), 1}}}, true, 0));
    } else {
      expected[index] = static_cast<char>(random() % 4 == 0);
      items.select(index, expected[index]);
    }
    ASSERT_EQ(items.size(), expected.size());
    std::set<const Shape*> shapes;
    for (int i = 0; i < items.size(); ++i) {
      ASSERT_EQ(items[i].selected && items.selection_bounds().contains(i), expected[i] != 0)
          << "step " << step;
      shapes.insert(&items.shape(i));
    }
    const std::vector<const Shape*> in_use = items.shapes_in_use();
    ASSERT_EQ(std::set(in_use.begin(), in_use.end()), shapes) << "step " << step;
    ASSERT_EQ(in_use.size(), shapes.size()) << "step " << step;
  }
}

TEST(IconItems, LetGoOfShapesThatNoItemHasAnyMore) {
  Items items;
  items.insert(0);
  items.insert(1);
  items.set_shape(1, make_shape({{{7, 1}}}, true, 0));
  for (int width = 0; width < 1000; ++width) items.set_shape(0, make_shape({{{width, 1}}}, true, 0));
  // A thousand shapes came and went: their numbers serve again, and the ones still had stay right.
  EXPECT_LE(items[0].shape, 3u);
  EXPECT_EQ(items.shape(0).natural.width, 999);
  EXPECT_EQ(items.shape(1).natural.width, 7);
  items.erase(0);
  items.insert(0);
  items.set_shape(0, make_shape({{{5, 1}}}, true, 0));
  EXPECT_EQ(items.shape(0).natural.width, 5);
  EXPECT_EQ(items.shape(1).natural.width, 7);
  EXPECT_EQ(items.shapes_in_use().size(), 2u);
}

}  // namespace
