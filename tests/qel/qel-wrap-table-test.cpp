/*
 * Checks the layout of a container that places its children in rows and wraps them to the width it
 * is given. The fixture plays the part of the parent: it asks for a size, hands out an allocation
 * and reads where the children ended up. Spacing and border are set as properties between such
 * rounds.
 */
#include "qel/qel-wrap-table.h"

#include "support/support.h"

namespace {

class WrapTable : public testing::Test {
 protected:
  WrapTable() {
    test::start_display();
    // The table has no parent here, so the fixture holds the reference that keeps it alive.
    table = glue::sink(qel_wrap_table_new(true));
  }

  GtkWidget* add_child(int width, int height) {
    GtkWidget* child = gtk_drawing_area_new();
    gtk_widget_set_size_request(child, width, height);
    gtk_widget_show(child);
    gtk_container_add(GTK_CONTAINER(table.get()), child);
    return child;
  }

  // Negotiates as a parent would, and returns the height that the table settles on.
  int height_for_width(int width) {
    GtkRequisition wanted{};
    for (int pass = 0; pass < 2; ++pass) {
      gtk_widget_size_request(table.get(), &wanted);
      GtkAllocation allocation{0, 0, width, std::max(wanted.height, 1)};
      gtk_widget_size_allocate(table.get(), &allocation);
    }
    return wanted.height;
  }

  static std::array<int, 4> place(GtkWidget* child) {
    return {child->allocation.x, child->allocation.y, child->allocation.width, child->allocation.height};
  }

  glue::Ref<GtkWidget> table;
};

TEST_F(WrapTable, HeightFollowsTheWidthGiven) {
  EXPECT_EQ(height_for_width(100), 0);
  for (int i = 0; i < 8; ++i) add_child(50, 10);
  // A hidden child must not count: its size would stretch each slot to 500 by 500.
  gtk_widget_hide(add_child(500, 500));
  g_object_set(table.get(), "row-spacing", 4, nullptr);

  // At 150 or 199 three slots of 50 fit, so eight children need three rows: 3 * 10 + 2 * 4 = 38.
  // At 20 not even one fits, and each child gets its own row.
  for (auto [width, rows] : {std::pair{150, 3}, {199, 3}, {200, 2}, {400, 1}, {20, 8}})
    EXPECT_EQ(height_for_width(width), rows * 10 + (rows - 1) * 4) << "width " << width;
}

TEST_F(WrapTable, ChildrenSitInSlotsOfTheLargestSize) {
  GtkWidget* first = add_child(50, 20);
  GtkWidget* second = add_child(10, 10);
  GtkWidget* third = add_child(30, 5);
  g_object_set(table.get(), "col-spacing", 2, "border-width", 6, nullptr);

  height_for_width(120);
  // The slots are 50 by 20. The second starts at 6 + 50 + 2 = 58; a third would need 154 of the
  // 108 pixels inside the border, so it wraps to y = 6 + 20.
  EXPECT_EQ(place(second), (std::array{58, 6, 50, 20}));
  EXPECT_EQ(place(third), (std::array{6, 26, 50, 20}));

  g_object_set(table.get(), "homogeneous", FALSE, nullptr);
  height_for_width(120);
  EXPECT_EQ(place(third), (std::array{6, 26, 30, 5}));

  height_for_width(20);
  EXPECT_EQ(place(first), (std::array{6, 6, 50, 20})) << "a slot that never fits must not leave a row empty";
}

TEST_F(WrapTable, ChildrenFillTheHeightAskedForAndStayInsideTheBorder) {
  std::vector<GtkWidget*> children;
  for (int i = 0; i < 5; ++i) children.push_back(add_child(50, 10));
  g_object_set(table.get(), "col-spacing", 3, "border-width", 6, nullptr);

  // The border leaves 12 pixels less. 62 fits exactly one slot, 114 is one short of two (103) and
  // 165 three short of three (156).
  for (int width : {62, 110, 114, 165, 300}) {
    const int height = height_for_width(width);
    int bottom = 0;
    for (GtkWidget* child : children) {
      const auto [x, y, w, h] = place(child);
      EXPECT_LE(x + w, width - 6) << "width " << width;
      bottom = std::max(bottom, y + h);
    }
    EXPECT_EQ(bottom + 6, height) << "width " << width;
  }
}

TEST_F(WrapTable, DestroyingItDestroysEveryChild) {
  const glue::Weak first(add_child(1, 1));
  const glue::Weak second(add_child(1, 1));
  gtk_widget_destroy(table.get());
  EXPECT_FALSE(first || second);
}

}  // namespace
