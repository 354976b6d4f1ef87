// Key bindings and cursor movement.
#include <gdk/gdkkeysyms.h>

#include <algorithm>

#include "qel/icon-view/qel-icon-view-private.h"

namespace qel::icon_view {
namespace {

// An index of kNone means that the move leads nowhere. A cell of kNone means that no cell of the
// item has been chosen yet.
struct Stop {
  int index = kNone;
  int cell = kNone;
};

// The cells that the cursor can rest on, in the order in which they are placed.
std::vector<int> focusable_cells(QelIconView* self, int index) {
  const auto& cells = self->state.cells;
  // The renderers serve all items in turn, so the visibility and mode read below are this item's
  // only after this call.
  set_cell_data(self, index);
  std::vector<int> focusable;
  int text_cell = 0;
  // Two passes, since cells packed at the end are placed after the others: start, end, start in
  // the list is visited as 0, 2, 1.
  for (const bool at_end : {false, true}) {
    for (int position = 0; position < std::ssize(cells); ++position) {
      GtkCellRenderer* renderer = cells[position].renderer.get();
      if (cells[position].at_end != at_end || !gtk_cell_renderer_get_visible(renderer)) continue;
      if (GTK_IS_CELL_RENDERER_TEXT(renderer)) text_cell = position;
      if (glue::get_property<GtkCellRendererMode>(renderer, "mode") != GTK_CELL_RENDERER_MODE_INERT)
        focusable.push_back(position);
    }
  }
  // The result must not be empty, as walk_cells takes its last element. An item with only inert
  // cells offers its last visible text cell, or else cell 0.
  if (focusable.empty()) focusable.push_back(text_cell);
  return focusable;
}

// Spends as much of the count as it can on the cells of one item, and returns what is left.
int walk_cells(QelIconView* self, Stop& stop, int direction, int count) {
  const std::vector<int> cells = focusable_cells(self, stop.index);
  const int last = static_cast<int>(cells.size()) - 1;
  const auto current = std::find(cells.begin(), cells.end(), stop.cell);
  // A cell that is not focusable in this item counts as the first one.
  int place = current == cells.end() ? 0 : static_cast<int>(current - cells.begin());
  // An item that is entered without a cell is entered from the side that the cursor comes from.
  if (stop.cell == kNone) place = direction > 0 ? 0 : last;

  place += count;
  // With three cells, the cursor on the second and a count of 3, the place is 4 and the clamped
  // one 2. The 2 steps left over go back to walk_items, which spends one of them on entering the
  // next item.
  const int inside = std::clamp(place, 0, last);
  stop.cell = place == inside ? cells[place] : kNone;
  return place - inside;
}

// Nothing when the line does not exist or has no item that starts in that slot.
std::optional<Place> place_in_slot(QelIconView* self, int line, int slot) {
  const Grid& grid = self->state.grid;
  if (line < 0 || line >= grid.line_count()) return std::nullopt;
  measure_line(self, line);
  for (Place& place : grid.place_line(line))
    if (place.slot == slot) return std::move(place);
  return std::nullopt;
}

int neighbour(QelIconView* self, int index, bool vertically, int direction) {
  const auto& s = self->state;
  // Along a line the neighbour is simply the next index, so the cursor passes from the end of one
  // line to the start of the next.
  if (vertically != s.settings.in_rows)
    return s.items.contains(index + direction) ? index + direction : kNone;
  // Finding the place may measure and rearrange lines, so the slot is read before the line is
  // looked up.
  const int slot = place_of(self, index).slot;
  const auto place = place_in_slot(self, s.grid.line_of(index) + direction, slot);
  return place ? place->index : kNone;
}

// Needs a cursor, which find_stop checks. A walk that runs out of items returns an empty Stop, so
// the whole move is dropped rather than cut short at the last item.
Stop walk_items(QelIconView* self, bool vertically, int count) {
  const auto& s = self->state;
  const int direction = count > 0 ? 1 : -1;
  for (Stop stop{s.marks.cursor, s.cursor_cell};; count -= direction) {
    // Cells take up steps only when the move runs in the direction in which they are laid out.
    // This also runs with a count of 0, to choose the cell in an item just entered.
    if (vertically == s.settings.stacked) count = walk_cells(self, stop, direction, count);
    if (count == 0) return stop;
    stop.index = neighbour(self, stop.index, vertically, direction);
    if (stop.index == kNone) return {};
  }
}

// The farthest item in the cursor's column whose top is within that many pages of the cursor's.
int walk_pages(QelIconView* self, int count) {
  const auto& s = self->state;
  const int direction = count > 0 ? 1 : -1;
  // The sign only gives the direction: a page of 500 and a count of -2 reach 1000 upwards.
  const double reach = gtk_adjustment_get_page_size(s.vertical.adjustment.get()) * std::abs(count);
  const int start = s.marks.cursor;
  const int slot = place_of(self, start).slot;
  // The cursor is placed anew each time, since measuring a line before it moves it.
  const auto is_in_reach = [&](const Place& place) {
    return std::abs(place.rect.y - s.grid.place(start).rect.y) <= reach;
  };

  int reached = start;
  const int start_line = s.grid.line_of(start);
  // When lines are columns, the cursor's column is its line, so the walk stays among the items of
  // that line.
  if (!s.settings.in_rows) {
    const Range column = s.grid.items_of(start_line);
    while (column.contains(reached + direction) && is_in_reach(s.grid.place(reached + direction)))
      reached += direction;
    return reached;
  }
  for (int line = start_line + direction; line >= 0 && line < s.grid.line_count(); line += direction) {
    const auto place = place_in_slot(self, line, slot);
    // A line with nothing in this slot is judged by its first item and then passed over, so that a
    // gap does not end the walk.
    if (!is_in_reach(place ? *place : s.grid.place(s.grid.items_of(line).begin))) break;
    if (place) reached = place->index;
  }
  return reached;
}

// Nothing for a step that the view does not know.
std::optional<Stop> find_stop(QelIconView* self, GtkMovementStep step, int count) {
  const auto& s = self->state;
  const int last = s.items.size() - 1;
  const bool vertically = step == GTK_MOVEMENT_DISPLAY_LINES;
  const bool by_item =
      vertically || step == GTK_MOVEMENT_VISUAL_POSITIONS || step == GTK_MOVEMENT_LOGICAL_POSITIONS;

  // In an empty model this gives 0 or -1, and arrive_at ignores both.
  if (step == GTK_MOVEMENT_BUFFER_ENDS) return Stop{count < 0 ? 0 : last};
  if (!by_item && step != GTK_MOVEMENT_PAGES) return std::nullopt;
  // Without a cursor the first move only enters the view, at the first or last item, however large
  // the count.
  if (s.marks.cursor == kNone) return Stop{count > 0 ? 0 : last};
  return by_item ? walk_items(self, vertically, count) : Stop{walk_pages(self, count)};
}

void arrive_at(QelIconView* self, Stop stop) {
  auto& s = self->state;
  GdkModifierType modifiers{};
  gtk_get_current_event_state(&modifiers);
  const bool control = modifiers & GDK_CONTROL_MASK;
  // Shift extends from the anchor only if there is one and several items may be selected; with
  // Control held, the selection is left alone.
  const bool extends = (modifiers & GDK_SHIFT_MASK) && !control && s.marks.anchor != kNone &&
                       s.selection_mode == GTK_SELECTION_MULTIPLE;

  // Scrolls while the old anchor still stands, as that is the reference; the next lines may
  // replace it.
  scroll_to_item(self, stop.index, s.marks.anchor);
  if (!s.items.contains(stop.index)) return;
  // A kept anchor lets a range turn round: from anchor 3, Shift first selects 3 to 6 and later, at
  // 2, just 2 to 3. A new anchor makes the range a single item.
  if (!extends) s.marks.anchor = stop.index;
  set_cursor_item(self, stop.index, stop.cell);
  if (control || s.selection_mode == GTK_SELECTION_NONE) return;
  const bool cleared = clear_selection(self);
  // The range has to be selected before `cleared` is looked at, or the short cut would skip it.
  // One signal then covers both changes.
  if (select_range(self, s.marks.anchor, stop.index) || cleared) emit_selection_changed(self);
}

gboolean qel_icon_view_real_move_cursor(QelIconView* self, GtkMovementStep step, int count) {
  // GTK takes FALSE from a binding's signal as a key that was not handled, and goes on looking for
  // another use of it.
  if (!gtk_widget_has_focus(GTK_WIDGET(self))) return FALSE;
  stop_editing(self, false);
  // The walks below read lines and places from the grid, so it has to be up to date.
  ensure_layout(self);
  const auto stop = find_stop(self, step, count);
  if (!stop) return FALSE;
  self->state.draw_focus = true;
  // Redrawn here because a walk that leads nowhere changes nothing further, while the focus may
  // only now have become visible.
  redraw_item(self, self->state.marks.cursor);
  arrive_at(self, *stop);
  return TRUE;
}

void qel_icon_view_real_toggle_cursor_item(QelIconView* self) {
  const auto& s = self->state;
  if (s.marks.cursor == kNone) return;
  (s.items[s.marks.cursor].selected ? unselect_item : select_item)(self, s.marks.cursor);
}

void select_cursor_item(QelIconView* self) {
  qel_icon_view_unselect_all(self);
  select_item(self, self->state.marks.cursor);
}

gboolean activate_cursor_item(QelIconView* self) {
  const int index = self->state.marks.cursor;
  const int cell = self->state.cursor_cell;
  if (index == kNone) return FALSE;
  // The cell under the cursor decides: one that can be activated or edited takes the key itself,
  // and only an inert one activates the item.
  switch (cell_mode(self, index, cell)) {
    case GTK_CELL_RENDERER_MODE_ACTIVATABLE: activate_cell(self, index, cell, nullptr); break;
    case GTK_CELL_RENDERER_MODE_EDITABLE: start_editing(self, index, cell, nullptr); break;
    case GTK_CELL_RENDERER_MODE_INERT: emit_item_activated(self, index); break;
  }
  return TRUE;
}

gboolean key_press(GtkWidget* widget, GdkEventKey* event) {
  // The parent's handler runs the key bindings, so a key starts a search only when no binding has
  // used it.
  return parent_widget_class()->key_press_event(widget, event) ||
         start_search_with_key(QEL_ICON_VIEW(widget), event);
}

void add_bindings(GtkBindingSet* set) {
  constexpr GdkModifierType kPlain{};
  constexpr GdkModifierType kControl = GDK_CONTROL_MASK;
  constexpr GdkModifierType kShiftControl = GDK_SHIFT_MASK | GDK_CONTROL_MASK;
  constexpr struct {
    guint key;
    GdkModifierType modifiers;
    const char* signal;
  } kCommands[] = {
      {GDK_KEY_a, kControl, "select-all"},
      {GDK_KEY_a, kShiftControl, "unselect-all"},
      {GDK_KEY_space, kControl, "toggle-cursor-item"},
      {GDK_KEY_space, kPlain, "activate-cursor-item"},
      {GDK_KEY_Return, kPlain, "activate-cursor-item"},
      {GDK_KEY_ISO_Enter, kPlain, "activate-cursor-item"},
      {GDK_KEY_KP_Enter, kPlain, "activate-cursor-item"},
      {GDK_KEY_f, kControl, "start-interactive-search"},
      {GDK_KEY_F, kControl, "start-interactive-search"},
  };
  constexpr struct {
    guint key;
    guint keypad_key;
    GtkMovementStep step;
    int count;
  } kMoves[] = {
      {GDK_KEY_Up, GDK_KEY_KP_Up, GTK_MOVEMENT_DISPLAY_LINES, -1},
      {GDK_KEY_Down, GDK_KEY_KP_Down, GTK_MOVEMENT_DISPLAY_LINES, 1},
      {GDK_KEY_Home, GDK_KEY_KP_Home, GTK_MOVEMENT_BUFFER_ENDS, -1},
      {GDK_KEY_End, GDK_KEY_KP_End, GTK_MOVEMENT_BUFFER_ENDS, 1},
      {GDK_KEY_Page_Up, GDK_KEY_KP_Page_Up, GTK_MOVEMENT_PAGES, -1},
      {GDK_KEY_Page_Down, GDK_KEY_KP_Page_Down, GTK_MOVEMENT_PAGES, 1},
      {GDK_KEY_Left, GDK_KEY_KP_Left, GTK_MOVEMENT_VISUAL_POSITIONS, -1},
      {GDK_KEY_Right, GDK_KEY_KP_Right, GTK_MOVEMENT_VISUAL_POSITIONS, 1},
  };
  // The arguments of the signal follow as pairs of type and value, and the 2 must match the number
  // of pairs.
  const auto bind_move = [set](guint key, GdkModifierType modifiers, GtkMovementStep step, int count) {
    gtk_binding_entry_add_signal(set, key, modifiers, "move-cursor", 2, G_TYPE_ENUM, step, G_TYPE_INT, count);
  };

  for (const auto& command : kCommands)
    gtk_binding_entry_add_signal(set, command.key, command.modifiers, command.signal, 0);
  for (const auto& move : kMoves) {
    // All four combinations send the same signal, since arrive_at reads Shift and Control from the
    // event itself. The 8 moves, with two keys each, make 64 entries.
    for (const GdkModifierType modifiers : {kPlain, GDK_SHIFT_MASK, kControl, kShiftControl}) {
      bind_move(move.key, modifiers, move.step, move.count);
      bind_move(move.keypad_key, modifiers, move.step, move.count);
    }
  }
  // Control is held for these two, so they move the cursor without changing the selection.
  bind_move(GDK_KEY_p, kControl, GTK_MOVEMENT_DISPLAY_LINES, -1);
  bind_move(GDK_KEY_n, kControl, GTK_MOVEMENT_DISPLAY_LINES, 1);
}

}  // namespace

void init_keyboard(QelIconViewClass* klass) {
  GTK_WIDGET_CLASS(klass)->key_press_event = key_press;
  klass->select_all = qel_icon_view_select_all;
  klass->unselect_all = qel_icon_view_unselect_all;
  klass->select_cursor_item = select_cursor_item;
  klass->toggle_cursor_item = qel_icon_view_real_toggle_cursor_item;
  klass->move_cursor = qel_icon_view_real_move_cursor;
  klass->activate_cursor_item = activate_cursor_item;
  klass->start_interactive_search = start_interactive_search;
  // The binding set belongs to the class, so the entries serve every view.
  add_bindings(gtk_binding_set_by_class(klass));
}

}  // namespace qel::icon_view
