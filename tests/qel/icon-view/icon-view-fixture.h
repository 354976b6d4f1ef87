// An icon view of plain boxes, 100 by 80 unless a row says otherwise. Five to a row fill its 560 by 300
// pixels, with 10 between them and around them.
#pragma once

#include "qel/icon-view/qel-icon-view.h"
#include "support/support.h"

class IconView : public testing::Test {
 protected:
  enum Column { kName, kWidth, kHeight };
  using Path = glue::Owned<GtkTreePath>;
  using Rows = std::vector<int>;

  IconView() {
    test::start_display();
    gtk_rc_parse_string(
        "style \"bare\" { GtkWidget::focus-line-width = 0 } class \"QelIconView\" style \"bare\"");
    store = new_store();
    widget = qel_icon_view_new_with_model(model());
    view = QEL_ICON_VIEW(widget);
    g_object_set(view, "selection-mode", GTK_SELECTION_MULTIPLE, "row-spacing", 10, nullptr);
    gtk_widget_set_size_request(widget, 10, 10);
    gtk_widget_set_scroll_adjustments(widget, horizontal, vertical);

    box = gtk_cell_renderer_text_new();
    GtkCellLayout* layout = GTK_CELL_LAYOUT(view);
    gtk_cell_layout_pack_start(layout, box, FALSE);
    gtk_cell_layout_set_attributes(layout, box, "text", kName, "width", kWidth, "height", kHeight, nullptr);
    gtk_cell_layout_set_cell_data_func(
        layout, box,
        [](GtkCellLayout*, GtkCellRenderer*, GtkTreeModel*, GtkTreeIter*, gpointer count) {
          ++*static_cast<int*>(count);
        },
        &rows_read, nullptr);

    glue::on(view, "selection-changed", [this] { ++selection_changes; });
    glue::on(view, "item-activated", [this](GtkTreePath* path) { activated.push_back(row_of(path)); });
  }

  ~IconView() override { gtk_widget_destroy(window ? window : glue::sink(widget).get()); }

  static glue::Ref<GtkListStore> new_store() {
    return glue::adopt(gtk_list_store_new(3, G_TYPE_STRING, G_TYPE_INT, G_TYPE_INT));
  }
  GtkTreeModel* model() const { return GTK_TREE_MODEL(store.get()); }

  void insert(int row, const std::string& name, int width = 100, int height = 80) {
    gtk_list_store_insert_with_values(store.get(), nullptr, row, kName, name.c_str(), kWidth, width, kHeight,
                                      height, -1);
  }
  GtkTreeIter iter_of(int row) const {
    GtkTreeIter iter{};
    EXPECT_TRUE(gtk_tree_model_iter_nth_child(model(), &iter, nullptr, row));
    return iter;
  }
  void remove(int row) {
    GtkTreeIter iter = iter_of(row);
    gtk_list_store_remove(store.get(), &iter);
  }
  std::string name_of(int row) const {
    GtkTreeIter iter = iter_of(row);
    return glue::get_cell<std::string>(model(), &iter, kName);
  }

  // Appends rows named by their number, and shows the view.
  void show(int count) {
    for (int row = 0; row < count; ++row) insert(-1, std::to_string(row));
    window = test::show_in_window(widget, 560, 300);
  }

  static Path path(int row) { return glue::own(gtk_tree_path_new_from_indices(row, -1)); }
  static int row_of(GtkTreePath* path) { return path ? gtk_tree_path_get_indices(path)[0] : -1; }
  int row_at(int x, int y) const { return row_of(qel_icon_view_get_path_at_pos(view, x, y).get()); }
  Rows selected() const { return qel_icon_view_get_selected_rows(view); }
  int cursor() const {
    Path path;
    qel_icon_view_get_cursor(view, &path, nullptr);
    return row_of(path.get());
  }
  std::pair<int, int> visible() const {
    Path first;
    Path last;
    qel_icon_view_get_visible_range(view, &first, &last);
    return {row_of(first.get()), row_of(last.get())};
  }

  // The middle of a slot of the unscrolled view.
  void point_at(int slot) { test::move_pointer(widget, 60 + slot % 5 * 110, 50 + slot / 5 * 90); }
  void click(int slot, const char* held_key = nullptr) {
    point_at(slot);
    if (held_key)
      test::xdotool({"keydown", held_key, "click", "1", "keyup", held_key});
    else
      test::xdotool({"click", "1"});
  }

  // Keeps quick clicks on one spot apart, or else makes them double clicks however slow the machine is.
  static void set_double_clicks(bool on) {
    g_object_set(gtk_settings_get_default(), "gtk-double-click-time", on ? 60'000 : 0, nullptr);
  }

  glue::Ref<GtkListStore> store;
  GtkWidget* window = nullptr;
  GtkWidget* widget = nullptr;
  QelIconView* view = nullptr;
  GtkCellRenderer* box = nullptr;
  GtkAdjustment* horizontal = GTK_ADJUSTMENT(gtk_adjustment_new(0, 0, 0, 0, 0, 0));
  GtkAdjustment* vertical = GTK_ADJUSTMENT(gtk_adjustment_new(0, 0, 0, 0, 0, 0));
  int rows_read = 0;
  int selection_changes = 0;
  Rows activated;
};
