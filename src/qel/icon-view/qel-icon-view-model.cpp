// Following the model. No handler here measures or lays out, so a burst of changes stays cheap.
#include <algorithm>

#include "qel/icon-view/qel-icon-view-private.h"

using namespace qel::icon_view;

namespace {

// An editor knows its row by the number it had at the start, and would store its text in another row.
void cancel_editing_from(QelIconView* self, int index) {
  // An edit of row 5 ends for an insertion at row 2 or 5, but goes on for one at row 6, which
  // leaves the number 5 valid.
  if (self->state.marks.edited >= index) stop_editing(self, true);
}

void row_changed(QelIconView* self, int index) {
  auto& s = self->state;
  if (s.marks.edited == index) stop_editing(self, true);
  if (!s.items.contains(index)) return;
  s.items[index].measured = false;
  if (s.in_sight.contains(index)) s.changed_in_sight = true;
  redraw_item(self, index);
  // Emitted although the same rows stay selected, because listeners may depend on the content of a
  // selected row.
  if (s.items[index].selected) emit_selection_changed(self);
}

void row_inserted(QelIconView* self, int index) {
  auto& s = self->state;
  g_return_if_fail(index >= 0 && index <= s.items.size());
  // Has to come before the insertion, while the items still match the layout they were arranged
  // in.
  queue_relayout(self);
  s.items.insert(index);
  s.needs_survey = true;
  // The row that was at the index moves down too, hence >=. With an insertion at 3, a mark on 3
  // becomes 4 and a mark on 2 stays.
  for (int* mark : s.marks.all())
    if (*mark >= index) ++*mark;
  cancel_editing_from(self, index);
}

void row_deleted(QelIconView* self, int index) {
  auto& s = self->state;
  g_return_if_fail(s.items.contains(index));
  const bool was_selected = s.items[index].selected;
  // Read before the marks are updated: an editor on the deleted row itself has lost its mark by
  // the end of the loop, and the test would miss it.
  const bool moves_editor = s.marks.edited >= index;
  queue_relayout(self);
  // Done while the mark still names the row, since hover() returns early once the mark is kNone
  // and would leave its timer and the hand cursor as they were.
  if (s.marks.prelight == index) clear_prelight(self);
  s.items.erase(index);

  // The size is already the new one. Of five rows, deleting row 1 gives 1, the row that moved up,
  // and deleting row 4 gives 3, the new last row.
  const int successor = std::min(index, s.items.size() - 1);
  for (int* mark : s.marks.all()) {
    // These three move on to a neighbour, so that keyboard use, range selection and the scroll
    // position carry on from there. The other marks mean that one row and end with it.
    const bool passes_on = mark == &s.marks.anchor || mark == &s.marks.cursor || mark == &s.marks.held;
    if (*mark == index)
      *mark = passes_on ? successor : kNone;
    else if (*mark > index)
      --*mark;
  }
  if (moves_editor) stop_editing(self, true);
  if (was_selected) emit_selection_changed(self);
}

void rows_reordered(QelIconView* self, const int* new_order) {
  auto& s = self->state;
  // The signal carries no length, so the array must have one entry for each item held here.
  const std::span order(new_order, s.items.size());
  queue_relayout(self);
  s.items.reorder(order);
  // Entry n of the order is the old number of the row now at n, so a mark's new number is the
  // position where its old one is found. With the order 2, 0, 1, a mark on 2 becomes 0 and a mark
  // on 0 becomes 1.
  for (int* mark : s.marks.all())
    if (*mark != kNone)
      *mark = static_cast<int>(std::find(order.begin(), order.end(), *mark) - order.begin());
  stop_editing(self, true);
}

// Columns that GLib can turn into a string count as well, such as integers. Gives -1 when there is
// none.
int first_text_column(GtkTreeModel* model) {
  for (int column = 0; column < gtk_tree_model_get_n_columns(model); ++column)
    if (g_value_type_transformable(gtk_tree_model_get_column_type(model, column), G_TYPE_STRING))
      return column;
  return -1;
}

void detach_model(QelIconView* self) {
  auto& s = self->state;
  // The band and the prelight refer to items, so both end before the items and marks are emptied.
  stop_rubber_band(self);
  clear_prelight(self);
  s.model_connections = {};
  s.marks = {};
  s.items.reset(0);
  s.grid.clear();
  s.in_sight = {};
  s.layout_stale = false;
  s.relayout_timer.reset();
  s.search.column = -1;
  s.model.reset();
}

void attach_model(QelIconView* self, glue::Ref<GtkTreeModel> new_model) {
  auto& s = self->state;
  s.model = std::move(new_model);
  GtkTreeModel* model = s.model.get();
  s.model_connections = {
      glue::connect(model, "row-changed", [self](GtkTreePath* path) { row_changed(self, index_of(path)); }),
      glue::connect(model, "row-inserted", [self](GtkTreePath* path) { row_inserted(self, index_of(path)); }),
      glue::connect(model, "row-deleted", [self](GtkTreePath* path) { row_deleted(self, index_of(path)); }),
      glue::connect(model, "rows-reordered",
                    [self](GtkTreePath*, GtkTreeIter*, int* new_order) { rows_reordered(self, new_order); })};
  if (s.search.column <= 0) s.search.column = first_text_column(model);

  queue_relayout(self);
  s.items.reset(gtk_tree_model_iter_n_children(model, nullptr));
  s.needs_survey = true;
  // So that the layout, and with it the scroll bar, is there for the first paint.
  gtk_widget_queue_resize(GTK_WIDGET(self));
}

}  // namespace

GtkTreeModel* qel_icon_view_get_model(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), nullptr);
  return icon_view->state.model.get();
}

void qel_icon_view_set_model(QelIconView* icon_view, GtkTreeModel* model) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  g_return_if_fail(model == NULL || GTK_IS_TREE_MODEL(model));
  auto& s = icon_view->state;
  if (s.model == model) return;
  if (model) {
    // Items are known by a single row number, which cannot name a row in a tree. All these checks
    // come before the first change, so a refused model leaves the view as it was.
    g_return_if_fail(gtk_tree_model_get_flags(model) & GTK_TREE_MODEL_LIST_ONLY);
    if (s.pixbuf_column != -1)
      g_return_if_fail(gtk_tree_model_get_column_type(model, s.pixbuf_column) == GDK_TYPE_PIXBUF);
    if (s.text_column != -1)
      g_return_if_fail(gtk_tree_model_get_column_type(model, s.text_column) == G_TYPE_STRING);
    if (s.markup_column != -1)
      g_return_if_fail(gtk_tree_model_get_column_type(model, s.markup_column) == G_TYPE_STRING);
  }

  auto new_model = glue::retain(model);  // the old model may be all that holds it
  stop_editing(icon_view, true);
  hide_search(icon_view);
  // Asked now because detaching empties the items. The signal itself waits until the new model is
  // in place and announced.
  const bool had_selection = !s.items.selection_bounds().empty();
  if (s.model) detach_model(icon_view);
  s.marks = {};
  if (model) attach_model(icon_view, std::move(new_model));

  gtk_widget_queue_draw(GTK_WIDGET(icon_view));
  g_object_notify(G_OBJECT(icon_view), "model");
  if (had_selection) emit_selection_changed(icon_view);
}
