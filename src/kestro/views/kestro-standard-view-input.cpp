// The keys, buttons and wheel movements that mean the same in every view.
#include <gdk/gdkkeysyms.h>

#include <algorithm>

#include "kestro/views/kestro-standard-view-private.h"

namespace standard_view {

namespace {

using Self = KestroStandardView;

// Handles keys, scrolling and button presses on the child widget, and the delete bindings of the
// view class. After connect_input has hooked up the child, a press that may still become a drag or
// a context menu is followed through temporary handlers kept in state.press. A drag, a menu or a
// plain release empties state.press, which also ends whatever else was waiting on that press. The
// event handlers return true to keep an event from the child's own handling and false to let it
// through.
constexpr guint kBackButton = 8;
constexpr guint kForwardButton = 9;

// Delete yields when the user has given the action an accelerator with modifiers; Shift+Delete never does.
gboolean delete_selected_files(Self* self) {
  // The signal carries no arguments, so Shift is read back from the event being handled.
  GdkModifierType state{};
  gtk_get_current_event_state(&state);
  GtkAction* remove = action(self, "delete");
  const char* path = gtk_action_get_accel_path(remove);
  GtkAccelKey key{};
  const bool rebound = path && gtk_accel_map_lookup_entry(path, &key) && key.accel_key && key.accel_mods;
  // With the action on Ctrl+D, plain Delete is declined here; with it on a bare F8, accel_mods is
  // zero and Delete still works.
  if (rebound && !(state & GDK_SHIFT_MASK)) return FALSE;
  gtk_action_activate(remove);
  return TRUE;
}

bool on_key_press(Self* self, const GdkEventKey* event) {
  const guint key = event->keyval;
  const guint held = modifiers(event->state);
  if (key == GDK_KEY_Menu || (key == GDK_KEY_F10 && held == GDK_SHIFT_MASK)) {
    kestro_standard_view_context_menu(self, 0, event->time);
    return true;
  }
  // Shift may be needed to type these characters, so only other modifiers rule them out: Ctrl+/
  // falls through to the child.
  if ((key == GDK_KEY_slash || key == GDK_KEY_asciitilde || key == GDK_KEY_dead_tilde) &&
      !(held & ~GDK_SHIFT_MASK)) {
    g_signal_emit_by_name(self, "start-open-location", key == GDK_KEY_slash ? "/" : "~");
    return true;
  }
  return false;
}

// The result says whether the window has such an action, not whether it went anywhere: activating
// an insensitive one does nothing, yet the event counts as handled.
bool navigate(Self* self, guint button) {
  GtkAction* go =
      action_at(self, button == kBackButton ? "/main-menu/go-menu/back" : "/main-menu/go-menu/forward");
  if (go) gtk_action_activate(go);
  return go != nullptr;
}

bool on_scroll(Self* self, const GdkEventScroll* event) {
  if (event->direction == GDK_SCROLL_LEFT || event->direction == GDK_SCROLL_RIGHT) {
    return preference(self, "misc-horizontal-wheel-navigates") &&
           navigate(self, event->direction == GDK_SCROLL_LEFT ? kBackButton : kForwardButton);
  }
  if (!(event->state & GDK_CONTROL_MASK)) return false;

  // With the preference on, up compares true with true and zooms in; with it off, up zooms out and
  // down zooms in.
  const bool zoom_in = (event->direction == GDK_SCROLL_UP) == preference(self, "sane-wheel-zoom");
  // At level 0, zooming out gives -1, which is clamped back to 0; the event is still consumed, so
  // the view does not scroll instead.
  const int level = std::clamp(self->state.zoom_level + (zoom_in ? 1 : -1), 0, KESTRO_ZOOM_N_LEVELS - 1);
  kestro_view_set_zoom_level(KESTRO_VIEW(self), static_cast<KestroZoomLevel>(level));
  return true;
}

bool drag_if_far_enough(Self* self, GdkEventMotion* event) {
  auto& s = self->state;
  // A copy, because clearing the press below resets the button before begin_drag needs it.
  const guint button = s.press.button;
  // Button 3 shifts the mask by two, from GDK_BUTTON1_MASK to GDK_BUTTON3_MASK.
  if (!(event->state & (GDK_BUTTON1_MASK << (button - 1)))) {
    s.press = {};  // the release went elsewhere
    return false;
  }
  if (!gtk_drag_check_threshold(s.child.get(), s.press.position.x, s.press.position.y, event->x_root,
                                event->y_root))
    return false;
  // Cleared before the drag begins, so that neither the popup timer nor further motion acts on the
  // same press.
  s.press = {};
  begin_drag(self, button, reinterpret_cast<GdkEvent*>(event));
  return true;
}

// The press is cleared first because the menu runs its own loop, during which motion must not
// start a drag. The button is 3 when the timer fires with it still down, and 0 after a release, as
// GTK expects.
void open_queued_popup(Self* self, guint button, guint32 time) {
  self->state.press = {};
  kestro_standard_view_context_menu(self, button, time);
}

bool on_release(Self* self, const GdkEventButton* event) {
  if (self->state.press.button == 3) {
    open_queued_popup(self, 0, event->time);
    return true;
  }
  self->state.press = {};
  return false;
}

// The view starts drags itself: GTK's drag source would also start one from a rubber band on empty space
// or from the edge of a column header.
void follow_press(Self* self, const GdkEventButton* event) {
  GtkWidget* child = self->state.child.get();
  // Replaces the whole press, dropping the previous handlers and any popup timer. The position is
  // in root coordinates, as in the threshold check, so it does not depend on which window reports
  // the motion.
  self->state.press = {
      .button = event->button,
      .position = {static_cast<int>(event->x_root), static_cast<int>(event->y_root)},
      .motion = glue::connect(child, "motion-notify-event",
                              [self](GdkEventMotion* motion) { return drag_if_far_enough(self, motion); }),
      .release = glue::connect(child, "button-release-event",
                               [self](GdkEventButton* release) { return on_release(self, release); })};
}

bool on_button_press(Self* self, const GdkEventButton* event) {
  const bool single = event->type == GDK_BUTTON_PRESS;
  if (event->button == kBackButton || event->button == kForwardButton)
    return !single || navigate(self, event->button);  // a double click has sent its two presses already

  if (event->button == 1) {
    // The second press of a double click is followed at first; the double-click event after it
    // ends that here.
    self->state.press = {};
    if (single && path_under(self, event)) follow_press(self, event);
  }
  return false;
}

}  // namespace

void connect_input(Self* self) {
  GtkWidget* child = self->state.child.get();
  glue::on(child, "key-press-event", self, [self](GdkEventKey* event) { return on_key_press(self, event); });
  glue::on(child, "scroll-event", self, [self](GdkEventScroll* event) { return on_scroll(self, event); });
  glue::on(child, "button-press-event", self,
           [self](GdkEventButton* event) { return on_button_press(self, event); });
}

void bind_delete_keys(KestroStandardViewClass* klass) {
  klass->delete_selected_files = delete_selected_files;
  const std::pair<guint, GdkModifierType> keys[] = {{GDK_KEY_BackSpace, GDK_CONTROL_MASK},
                                                    {GDK_KEY_Delete, {}},
                                                    {GDK_KEY_Delete, GDK_SHIFT_MASK},
                                                    {GDK_KEY_KP_Delete, {}},
                                                    {GDK_KEY_KP_Delete, GDK_SHIFT_MASK}};
  // Bindings match modifiers exactly, so Shift+Delete needs its own entry, and the keypad's Delete
  // is a separate key.
  for (const auto& [key, held] : keys)
    gtk_binding_entry_add_signal(gtk_binding_set_by_class(klass), key, held, "delete-selected-files", 0);
}

// Event coordinates are relative to the window that got the event, so each step up adds that
// window's offset: (5, 3) in a window at (10, 20) becomes (15, 23) in the child's window.
KestroTreePath path_under(Self* self, const GdkEventButton* event) {
  double x = event->x;
  double y = event->y;
  const GdkWindow* outermost = gtk_widget_get_window(self->state.child.get());
  for (GdkWindow* window = event->window; window && window != outermost;
       window = gdk_window_get_parent(window))
    gdk_window_coords_to_parent(window, x, y, &x, &y);
  return slots(self)->get_path_at_pos(self, x, y);
}

// An item already selected leaves the selection alone, so the menu applies to all of it. Otherwise
// Ctrl adds the item and a plain press selects it alone.
void right_press_on_item(Self* self, GtkTreePath* path, GdkEventButton* event) {
  gtk_widget_grab_focus(GTK_WIDGET(self));
  if (!slots(self)->path_is_selected(self, path))
    (event->state & GDK_CONTROL_MASK ? slots(self)->select_path : select_only)(self, path);
  kestro_standard_view_queue_popup(self, event);
}

}  // namespace standard_view

void kestro_standard_view_queue_popup(KestroStandardView* view, GdkEventButton* event) {
  // A second call while the timer is pending keeps the first press and its delay.
  if (view->state.press.popup_timer) return;
  // Must precede setting the timer, since it overwrites the whole press. With "mouseup-menu" on,
  // its release handler alone opens the menu.
  standard_view::follow_press(view, event);
  if (standard_view::preference(view, "mouseup-menu")) return;

  const int delay =
      glue::get_property<int>(gtk_widget_get_settings(GTK_WIDGET(view)), "gtk-menu-popup-delay");
  view->state.press.popup_timer = glue::timeout(G_PRIORITY_LOW, delay, [view] {
    standard_view::open_queued_popup(view, 3, gtk_get_current_event_time());
  });
}
