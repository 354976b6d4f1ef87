/*
 * Drives the tree view with real pointer and key input through xdotool, then compares the selected
 * and activated rows with what is expected. The fixture shows six rows in a window and records
 * each activated row in a list. Its at method moves the pointer to a row and then sends further
 * input there. Because clicks depend on GTK's double-click time, the fixture sets it to 0, and
 * tests that need double clicks raise it after the window is up.
 */
#include "qel/qel-tree-view.h"

#include "support/support.h"

namespace {

using Rows = std::vector<int>;

// Six rows, with empty space below.
class TreeView : public testing::Test {
 protected:
  TreeView() {
    test::start_display();
    // With no time allowed between clicks, two quick clicks in a row never merge into a double
    // click.
    set_double_click_time(0);
    const auto store = glue::adopt(gtk_list_store_new(1, G_TYPE_STRING));
    for (int row = 0; row < 6; ++row)
      gtk_list_store_insert_with_values(store.get(), nullptr, row, 0, "row", -1);
    view = qel_tree_view_new();
    g_object_set(view, "model", store.get(), "headers-visible", FALSE, nullptr);
    GtkCellRenderer* cell = gtk_cell_renderer_text_new();
    g_object_set(cell, "height", 18, nullptr);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), 0, "", cell, "text", 0, nullptr);
    selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_MULTIPLE);
    glue::on(view, "row-activated", [this](GtkTreePath* path) { activated.push_back(row_of(path)); });
    window = test::show_in_window(view, 200, 250);
  }
  ~TreeView() override { gtk_widget_destroy(window); }

  static void set_double_click_time(int milliseconds) {
    g_object_set(gtk_settings_get_default(), "gtk-double-click-time", milliseconds, nullptr);
  }
  static int row_of(GtkTreePath* path) { return gtk_tree_path_get_indices(path)[0]; }

  // Aims 10 pixels below the top of the row, using the measured height of the first. A number past
  // 5 lands in the empty space below the rows.
  void at(int row, const std::vector<std::string>& input = {}) {
    GdkRectangle first;
    gtk_tree_view_get_background_area(GTK_TREE_VIEW(view), glue::own(gtk_tree_path_new_first()).get(),
                                      nullptr, &first);
    test::move_pointer(view, 50, row * first.height + 10);
    if (!input.empty()) test::xdotool(input);
  }

  // GTK returns the selected paths in tree order, so the result is sorted however the rows were
  // chosen.
  Rows selected() const {
    Rows rows;
    for (const auto& path :
         glue::own_list<GtkTreePath>(gtk_tree_selection_get_selected_rows(selection, nullptr)))
      rows.push_back(row_of(path.get()));
    return rows;
  }

  GtkWidget* window = nullptr;
  GtkWidget* view = nullptr;
  GtkTreeSelection* selection = nullptr;
  Rows activated;
};

TEST_F(TreeView, APressKeepsTheSelectionUntilTheRelease) {
  gtk_tree_selection_select_all(selection);
  int changes = 0;
  const auto watch = glue::connect(selection, "changed", [&] { ++changes; });
  at(2, {"mousedown", "1"});
  EXPECT_EQ(selected().size(), 6);
  EXPECT_EQ(changes, 0) << "a signal for each row would take minutes in a big folder";
  test::xdotool({"mouseup", "1"});
  EXPECT_EQ(selected(), Rows{2});

  // Row 8 is empty space: a click there with Ctrl keeps the selection, while a plain click clears
  // it.
  at(8, {"keydown", "ctrl", "click", "1", "keyup", "ctrl"});
  EXPECT_EQ(selected(), Rows{2});
  at(8, {"click", "1"});
  EXPECT_EQ(selected(), Rows{});
  EXPECT_EQ(activated, Rows{});
}

TEST_F(TreeView, AModifierReleasedBeforeTheButtonKeepsWhatItChose) {
  for (const char* modifier : {"shift", "ctrl"}) {
    // The plain click sets the anchor: Shift then selects from 1 to 4, while Ctrl just adds 4.
    at(1, {"click", "1"});
    at(4, {"keydown", modifier, "mousedown", "1", "keyup", modifier, "mouseup", "1"});
    EXPECT_EQ(selected(), std::string_view(modifier) == "shift" ? (Rows{1, 2, 3, 4}) : (Rows{1, 4}))
        << modifier;
  }
}

TEST_F(TreeView, ActivationMayChangeTheSelection) {
  set_double_click_time(60'000);
  Rows left;
  // Empties the selection while the view is still handling the click, and copies it there to show
  // that the change takes effect at once.
  const auto handler = glue::connect(view, "row-activated", [&] {
    gtk_tree_selection_unselect_all(selection);
    left = selected();
  });
  at(1, {"click", "--repeat", "2", "1"});
  EXPECT_EQ(activated, Rows{1});
  EXPECT_EQ(left, Rows{});
}

TEST_F(TreeView, OneClickActivatesOnce) {
  qel_tree_view_set_single_click(QEL_TREE_VIEW(view), true);
  // A click with Ctrl only selects, even when one click is enough to activate.
  at(0, {"keydown", "ctrl", "click", "1", "keyup", "ctrl"});
  at(1, {"click", "1"});
  EXPECT_EQ(activated, Rows{1});

  set_double_click_time(60'000);
  // The second click of a double click must not activate row 3 again.
  at(3, {"click", "--repeat", "2", "1"});
  EXPECT_EQ(activated, (Rows{1, 3}));
}

TEST_F(TreeView, RestingSelectsLikeAClick) {
  g_object_set(view, "single-click", TRUE, "single-click-timeout", 10, nullptr);
  // Each step builds on the selection before it: Ctrl adds row 3, then removes row 1 but leaves
  // the anchor there, so Shift selects from 1 to 4. With Alt, as without a modifier, the row
  // replaces the rest.
  const struct {
    const char* key;
    int row;
    Rows expected;
  } kSteps[] = {
      {"alt", 1, {1}}, {"ctrl", 3, {1, 3}}, {"ctrl", 1, {3}}, {"shift", 4, {1, 2, 3, 4}}, {"alt", 5, {5}}};
  for (const auto& step : kSteps) {
    test::xdotool({"keydown", step.key});
    at(step.row, {"keyup", step.key});
    ASSERT_TRUE(test::run_until([&] { return selected() == step.expected; }))
        << step.key << " on " << step.row;
  }
}

}  // namespace
