// Clicks, the item under the pointer, and the single-click mode.
#include "qel/icon-view/qel-icon-view-private.h"
#include "qel/qel-single-click.h"

namespace qel::icon_view {
namespace {

// What a click on an item does to the selection, the cursor and the anchor. Returns whether the selection
// changed.
bool choose_item(QelIconView* self, int index, int cell, guint modifiers) {
  auto& s = self->state;
  // Callers may have scrolled first, and the hover timer fires late, so the number is checked
  // again here.
  if (!s.items.contains(index)) return false;
  const bool control = modifiers & GDK_CONTROL_MASK;
  const bool multiple = s.selection_mode == GTK_SELECTION_MULTIPLE;
  const bool selected = s.items[index].selected;
  // The cursor moves even where nothing can be selected, and that is not reported as a change of
  // the selection.
  set_cursor_item(self, index, cell);
  if (s.selection_mode == GTK_SELECTION_NONE) return false;

  if (multiple && (modifiers & GDK_SHIFT_MASK)) {
    const bool cleared = !control && clear_selection(self);
    // The anchor stays, so further Shift clicks turn about the same item: with the anchor at 2, a
    // click on 5 selects 2 to 5, and then one on 0 selects 0 to 2. select_range() stands first
    // because || would skip it after a successful clearing.
    if (s.marks.anchor != kNone) return select_range(self, s.marks.anchor, index) || cleared;
    s.marks.anchor = index;
    return cleared;
  }

  s.marks.anchor = index;
  // Control toggles in multiple mode. In single mode it can only deselect, and on an unselected
  // item it acts as a plain click. In browse mode it has no effect here, so a click cannot leave
  // the selection empty.
  if (control && (multiple || (selected && s.selection_mode == GTK_SELECTION_SINGLE)))
    return set_selected(self, index, !selected);
  if (selected) return false;  // the whole selection stays, to be dragged
  clear_selection(self);
  return set_selected(self, index, true);
}

bool press_item(QelIconView* self, const Hit& hit, GdkEventButton* event) {
  auto& s = self->state;
  const int index = hit.place.index;
  const GtkCellRendererMode mode = cell_mode(self, index, hit.cell);
  // A click on an inert cell puts the cursor on the item as a whole.
  const int cell = mode == GTK_CELL_RENDERER_MODE_INERT ? kNone : hit.cell;
  scroll_to_item(self, index, kNone, true);
  const bool changed = choose_item(self, index, cell, event->state);

  s.pressed_button = event->button;
  s.press = point_of(event->x, event->y);
  // Set before the cell is activated, so that if this changes the model, the mark follows its row
  // like the others.
  s.marks.pressed = s.items.contains(index) ? index : kNone;

  auto* any_event = reinterpret_cast<GdkEvent*>(event);
  if (mode == GTK_CELL_RENDERER_MODE_ACTIVATABLE) activate_cell(self, index, cell, any_event);
  if (mode == GTK_CELL_RENDERER_MODE_EDITABLE) start_editing(self, index, cell, any_event);
  return changed;
}

bool press_background(QelIconView* self, const GdkEventButton* event) {
  auto& s = self->state;
  // No button is ever 0, so the release that follows ends the band and then returns without
  // activating an item.
  s.pressed_button = 0;
  s.marks.pressed = kNone;
  if (s.selection_mode == GTK_SELECTION_BROWSE) return false;
  // With Control the selection is kept, and the band starts from it.
  const bool changed = !(event->state & GDK_CONTROL_MASK) && clear_selection(self);
  if (s.selection_mode == GTK_SELECTION_MULTIPLE) start_rubber_band(self, point_of(event->x, event->y));
  return changed;
}

gboolean button_press(GtkWidget* widget, GdkEventButton* event) {
  auto* self = QEL_ICON_VIEW(widget);
  auto& s = self->state;
  if (event->window != s.bin_window) return FALSE;
  s.hover_timer.reset();
  if (!gtk_widget_has_focus(widget)) gtk_widget_grab_focus(widget);
  // Redraws the item that has the cursor now, before the click moves the cursor elsewhere.
  if (event->type == GDK_BUTTON_PRESS && std::exchange(s.draw_focus, false))
    redraw_item(self, s.marks.cursor);
  // Other buttons have taken the focus by now, but are left to other handlers.
  if (event->button != 1) return FALSE;

  if (event->type == GDK_BUTTON_PRESS) {
    stop_editing(self, true);
    const auto hit = cell_at(self, point_of(event->x, event->y));
    // Emitted once, after the press has been dealt with in full, however many items it changed.
    if (hit ? press_item(self, *hit, event) : press_background(self, event)) emit_selection_changed(self);
  } else if (event->type == GDK_2BUTTON_PRESS) {
    // GDK sends this after the second ordinary press and before its release. Forgetting the press
    // makes that release do nothing, so a double click in the single-click mode activates on its
    // first release only.
    s.marks.pressed = kNone;
    s.pressed_button = 0;
    const auto hit = cell_at(self, point_of(event->x, event->y));
    if (hit && !s.single_click) emit_item_activated(self, hit->place.index);
  }
  return TRUE;
}

gboolean button_release(GtkWidget* widget, GdkEventButton* event) {
  auto* self = QEL_ICON_VIEW(widget);
  auto& s = self->state;
  stop_rubber_band(self);
  // Also ends here after a press on the background or a double click, as both set the button to 0.
  if (event->button != s.pressed_button) return TRUE;
  s.pressed_button = 0;

  // The release that GTK makes up at the end of a drag belongs to another window.
  const bool may_activate = s.single_click && event->window == s.bin_window &&
                            !(event->state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK));
  const auto hit = may_activate ? cell_at(self, point_of(event->x, event->y)) : std::nullopt;
  // Cleared before the signal, so that its handlers find no press pending.
  const int pressed = std::exchange(s.marks.pressed, kNone);
  // The release must be on the item that was pressed. Both are current numbers, so a row inserted
  // above in between does no harm, and a pressed row that was deleted matches nothing.
  if (hit && hit->place.index == pressed) emit_item_activated(self, pressed);
  return TRUE;
}

void hover_elapsed(QelIconView* self, guint modifiers) {
  auto& s = self->state;
  // Focus, mode and prelight may all have changed during the wait. The item is taken from the mark
  // and not captured by the timer, so it is still the right one if rows have moved.
  if (!gtk_widget_has_focus(GTK_WIDGET(self)) || !s.single_click || s.marks.prelight == kNone) return;
  scroll_to_item(self, s.marks.prelight, s.marks.anchor);
  if (!choose_item(self, s.marks.prelight, kNone, modifiers)) return;
  s.draw_focus = false;
  emit_selection_changed(self);
}

void hover(QelIconView* self, int index, guint modifiers) {
  auto& s = self->state;
  // Movement within an item stops here, so the timeout counts from entering the item and is not
  // started anew by each motion.
  if (index == s.marks.prelight) return;
  redraw_item(self, std::exchange(s.marks.prelight, index));
  redraw_item(self, index);
  s.hover_timer.reset();
  if (!s.single_click) return;
  qel_single_click_show_hand(s.bin_window, index != kNone);
  // A timeout of 0 turns selection by hovering off, while the hand is still shown. The modifiers
  // are those held on entering the item.
  if (index != kNone && s.single_click_timeout > 0) {
    s.hover_timer = glue::timeout(G_PRIORITY_LOW, s.single_click_timeout,
                                  [self, modifiers] { hover_elapsed(self, modifiers); });
  }
}

gboolean motion_notify(GtkWidget* widget, GdkEventMotion* event) {
  auto* self = QEL_ICON_VIEW(widget);
  if (event->window != self->state.bin_window) return TRUE;
  maybe_begin_drag(self, event);
  const GdkPoint pointer = point_of(event->x, event->y);
  // While a band is drawn the prelight stays as it is, and no hover timer is started.
  if (self->state.band) {
    drag_rubber_band(self, pointer);
  } else {
    const auto hit = cell_at(self, pointer);
    hover(self, hit ? hit->place.index : kNone, event->state);
  }
  return TRUE;
}

gboolean leave_notify(GtkWidget* widget, GdkEventCrossing* /*event*/) {
  clear_prelight(QEL_ICON_VIEW(widget));
  return FALSE;
}

gboolean focus_out(GtkWidget* widget, GdkEventFocus* /*event*/) {
  auto* self = QEL_ICON_VIEW(widget);
  // The prelight stays, so the timer and the hand are dealt with directly and not through
  // clear_prelight().
  self->state.hover_timer.reset();
  qel_single_click_show_hand(self->state.bin_window, false);
  hide_search(self);
  gtk_widget_queue_draw(widget);
  return FALSE;
}

}  // namespace

void init_pointer(GtkWidgetClass* klass) {
  klass->button_press_event = button_press;
  klass->button_release_event = button_release;
  klass->motion_notify_event = motion_notify;
  klass->leave_notify_event = leave_notify;
  klass->focus_out_event = focus_out;
}

void clear_prelight(QelIconView* self) {
  // Besides the highlight this ends the hover timer and, in the single-click mode, the hand. It
  // does nothing when no item is prelit.
  hover(self, kNone, 0);
}

}  // namespace qel::icon_view

bool qel_icon_view_get_single_click(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), false);
  return icon_view->state.single_click;
}

void qel_icon_view_set_single_click(QelIconView* icon_view, bool single_click) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  // Once the mode is off, hover() returns before it gets to the hand, so nothing there would take
  // it away.
  if (!single_click) qel_single_click_show_hand(icon_view->state.bin_window, false);
  glue::update_property(icon_view, "single-click", icon_view->state.single_click, single_click);
}

guint qel_icon_view_get_single_click_timeout(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), 0);
  return icon_view->state.single_click_timeout;
}

void qel_icon_view_set_single_click_timeout(QelIconView* icon_view, guint single_click_timeout) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  auto& s = icon_view->state;
  // A wait begun with the old length is dropped, and the new one applies from the next item that
  // the pointer enters.
  if (glue::update_property(icon_view, "single-click-timeout", s.single_click_timeout, single_click_timeout))
    s.hover_timer.reset();
}
