// The selection and the cursor.
#include <algorithm>

#include "qel/icon-view/qel-icon-view-private.h"

namespace qel::icon_view {
namespace {

// Uses |= and not ||, which would stop calling set_selected after the first change. Reporting one
// result for the whole range lets callers emit a single signal.
bool set_range_selected(QelIconView* self, Range range, bool selected) {
  bool changed = false;
  for (int index = range.begin; index < range.end; ++index) changed |= set_selected(self, index, selected);
  return changed;
}

}  // namespace

// Returns false for an index outside the items as well as for an item that does not change. It
// neither looks at the selection mode nor emits a signal; both are left to the caller, so the
// rubber band can flip many items and report them once.
bool set_selected(QelIconView* self, int index, bool selected) {
  if (!self->state.items.contains(index) || !self->state.items.select(index, selected)) return false;
  redraw_item(self, index);
  return true;
}

// Emits nothing, which dispose relies on. It works in browse mode too, unlike
// qel_icon_view_unselect_all.
bool clear_selection(QelIconView* self) {
  const auto& s = self->state;
  return s.selection_mode != GTK_SELECTION_NONE &&
         set_range_selected(self, s.items.selection_bounds(), false);
}

// Takes its ends in either order and includes both: from 5 to 2 gives the range {2, 6}, which
// selects items 2 to 5. Items selected elsewhere stay so, and the caller emits the signal.
bool select_range(QelIconView* self, int from, int to) {
  return set_range_selected(self, {std::min(from, to), std::max(from, to) + 1}, true);
}

void select_item(QelIconView* self, int index) {
  const auto& s = self->state;
  if (!s.items.contains(index) || s.items[index].selected || s.selection_mode == GTK_SELECTION_NONE) return;
  // Not qel_icon_view_unselect_all, which would do nothing in browse mode and otherwise emit a
  // signal of its own, showing listeners an empty selection on the way.
  if (s.selection_mode != GTK_SELECTION_MULTIPLE) clear_selection(self);
  set_selected(self, index, true);
  emit_selection_changed(self);
}

// Browse mode is left out, since there the user may not end up with nothing selected.
void unselect_item(QelIconView* self, int index) {
  const GtkSelectionMode mode = self->state.selection_mode;
  if (mode != GTK_SELECTION_SINGLE && mode != GTK_SELECTION_MULTIPLE) return;
  if (set_selected(self, index, false)) emit_selection_changed(self);
}

// Moves only the cursor, without selecting or scrolling. Both the item it leaves and the one it
// reaches are redrawn. A cell of kNone keeps the cell that the cursor had.
void set_cursor_item(QelIconView* self, int index, int cell) {
  auto& s = self->state;
  if (!s.items.contains(index)) return;
  redraw_item(self, std::exchange(s.marks.cursor, index));
  if (cell != kNone) s.cursor_cell = cell;
  redraw_item(self, index);
}

}  // namespace qel::icon_view

using namespace qel::icon_view;

GtkSelectionMode qel_icon_view_get_selection_mode(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), GTK_SELECTION_SINGLE);
  return icon_view->state.selection_mode;
}

void qel_icon_view_set_selection_mode(QelIconView* icon_view, GtkSelectionMode mode) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  auto& s = icon_view->state;
  if (mode == s.selection_mode) return;
  // Runs before the new mode is stored, because unselecting goes by the mode in force and does
  // nothing under GTK_SELECTION_NONE. Leaving multiple mode clears too, as several items may be
  // selected.
  if (mode == GTK_SELECTION_NONE || s.selection_mode == GTK_SELECTION_MULTIPLE)
    qel_icon_view_unselect_all(icon_view);
  glue::update_property(icon_view, "selection-mode", s.selection_mode, mode);
}

void qel_icon_view_select_path(QelIconView* icon_view, GtkTreePath* path) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  g_return_if_fail(icon_view->state.model != nullptr);
  // An empty path has no index to read. A path past the last item passes, and select_item ignores
  // it.
  g_return_if_fail(gtk_tree_path_get_depth(path) > 0);
  select_item(icon_view, index_of(path));
}

void qel_icon_view_unselect_path(QelIconView* icon_view, GtkTreePath* path) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  g_return_if_fail(icon_view->state.model != nullptr);
  g_return_if_fail(gtk_tree_path_get_depth(path) > 0);
  unselect_item(icon_view, index_of(path));
}

bool qel_icon_view_path_is_selected(QelIconView* icon_view, GtkTreePath* path) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), false);
  g_return_val_if_fail(icon_view->state.model != nullptr, false);
  g_return_val_if_fail(gtk_tree_path_get_depth(path) > 0, false);
  const Items& items = icon_view->state.items;
  // The index is checked before the item is read, so a path past the end is simply not selected.
  return items.contains(index_of(path)) && items[index_of(path)].selected;
}

void qel_icon_view_select_all(QelIconView* icon_view) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  const auto& s = icon_view->state;
  if (s.selection_mode == GTK_SELECTION_MULTIPLE && set_range_selected(icon_view, {0, s.items.size()}, true))
    emit_selection_changed(icon_view);
}

void qel_icon_view_unselect_all(QelIconView* icon_view) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  if (icon_view->state.selection_mode != GTK_SELECTION_BROWSE && clear_selection(icon_view))
    emit_selection_changed(icon_view);
}

// The rows come in ascending order and are a copy, which later changes of the selection do not
// touch.
std::vector<int> qel_icon_view_get_selected_rows(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), std::vector<int>());
  const Items& items = icon_view->state.items;
  const Range bounds = items.selection_bounds();
  std::vector<int> rows;
  for (int index = bounds.begin; index < bounds.end; ++index)
    if (items[index].selected) rows.push_back(index);
  return rows;
}

std::vector<glue::Owned<GtkTreePath>> qel_icon_view_get_selected_items(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), std::vector<Path>());
  std::vector<Path> paths;
  for (const int row : qel_icon_view_get_selected_rows(icon_view)) paths.push_back(path_of(row));
  return paths;
}

void qel_icon_view_selected_foreach(QelIconView* icon_view,
                                    const std::function<void(QelIconView*, GtkTreePath*)>& function) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  // Walks over a copy of the selected rows, so the function may change the selection on the way.
  // Each path lives only as long as its call.
  for (const int row : qel_icon_view_get_selected_rows(icon_view)) function(icon_view, path_of(row).get());
}

void qel_icon_view_set_cursor(QelIconView* icon_view, GtkTreePath* path, GtkCellRenderer* cell,
                              bool start_editing) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  g_return_if_fail(path != NULL);
  g_return_if_fail(cell == NULL || GTK_IS_CELL_RENDERER(cell));
  // Comes before the path is checked, so even a path past the end closes an open editor.
  stop_editing(icon_view, true);
  const int index = index_of(path);
  if (!icon_view->state.items.contains(index)) return;

  const int position = position_of_cell(icon_view, cell);
  set_cursor_item(icon_view, index, position);
  qel_icon_view_scroll_to_path(icon_view, path, false, 0, 0);
  // Qualified because the parameter of the same name hides the function. Without a cell position
  // there is nothing to edit, and only the cursor moves.
  if (start_editing && position != kNone) qel::icon_view::start_editing(icon_view, index, position, nullptr);
}

bool qel_icon_view_get_cursor(QelIconView* icon_view, glue::Owned<GtkTreePath>* path,
                              GtkCellRenderer** cell) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), false);
  const auto& s = icon_view->state;
  // Both results are handed over before anyone knows whether there is a cursor; the return value
  // is what tells.
  give(path, path_of(s.marks.cursor));
  give(cell, renderer_at(icon_view, s.cursor_cell));
  return s.marks.cursor != kNone;
}
