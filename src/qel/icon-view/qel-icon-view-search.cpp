// Type-ahead search. The entry lives in a popup that takes the keys by a grab, while the view keeps the
// focus.
#include <gdk/gdkkeysyms.h>

#include <algorithm>

#include "qel/icon-view/qel-icon-view-private.h"
#include "qel/qel-gtk-extensions.h"

namespace qel::icon_view {
namespace {

constexpr guint kHideDelay = 5000;

// Decomposes before it folds the case, so that É written as one character and as E with a
// combining accent end up as the same bytes. The result is null for null text and for text that is
// not valid UTF-8.
glue::Owned<char> folded(const char* text) {
  const auto normalized = glue::own(text ? g_utf8_normalize(text, -1, G_NORMALIZE_ALL) : nullptr);
  return glue::own(normalized ? g_utf8_casefold(normalized.get(), -1) : nullptr);
}

// Returns true for a row that does not match, the convention that select_match expects of a search
// function. The value goes through a GValue transform, so a number can be searched too: 42 becomes
// "42" and matches the key "4". Whatever has no string form, or folds to null, counts as no match.
bool lacks_prefix(GtkTreeModel* model, int column, const char* key, GtkTreeIter* iter) {
  glue::Value value;
  glue::Value text(G_TYPE_STRING);
  gtk_tree_model_get_value(model, iter, column, value.get());
  if (!g_value_transform(value.get(), text.get())) return true;
  const auto folded_text = folded(g_value_get_string(text.get()));
  const auto folded_key = folded(key);
  return !folded_text || !folded_key || !g_str_has_prefix(folded_text.get(), folded_key.get());
}

// Lines the popup up with the right edge of the view, just below it. A view at 100,50 that
// measures 400 by 300, with a popup 150 wide, gives x = 100 + 400 - 150 = 350 and y = 50 + 300 =
// 350. In the move, the outer max has the last word, so a popup larger than the screen keeps its
// top left corner in sight.
void place_under_corner(QelIconView* self, GtkWidget* popup) {
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(self));
  GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(self));
  GtkRequisition size;
  gtk_widget_size_request(popup, &size);
  int left = 0;
  int top = 0;
  gdk_window_get_origin(window, &left, &top);

  const int x = left + gdk_window_get_width(window) - size.width;
  const int y = top + gdk_window_get_height(window);
  // Kept on the screen: a maximised window leaves no room below the view.
  gtk_window_move(GTK_WINDOW(popup), std::max(0, std::min(x, gdk_screen_get_width(screen) - size.width)),
                  std::max(0, std::min(y, gdk_screen_get_height(screen) - size.height)));
}

// A copy, because the entry owns its text and replaces it; type_into_entry compares the text from
// before a key with the text after it.
std::string search_text(QelIconView* self) {
  return gtk_entry_get_text(GTK_ENTRY(self->state.search.entry));
}

// The window is kept between searches, so its existence alone does not mean that a search is on.
bool is_searching(QelIconView* self) {
  return self->state.search.window && gtk_widget_get_visible(self->state.search.window);
}

// Replaces the timer that is running, so the delay counts from the latest edit or step.
void restart_hide_timer(QelIconView* self) {
  self->state.search.hide_timer = glue::timeout(G_PRIORITY_LOW, kHideDelay, [self] { hide_search(self); });
}

// Selects the match with the given number, counted from 1 in model order, and moves the cursor
// there. It returns false when there is no text, model or search column, or when there are fewer
// matches. Old matches are not unselected here: in multiple mode they would stay selected, so the
// callers clear the selection first.
bool select_match(QelIconView* self, int number) {
  auto& s = self->state;
  const std::string key = search_text(self);
  GtkTreeModel* model = s.model.get();
  if (key.empty() || !model || s.search.column < 0) return false;

  GtkTreeIter iter;
  int matches = 0;
  int index = 0;
  for (bool more = gtk_tree_model_get_iter_first(model, &iter); more;
       more = gtk_tree_model_iter_next(model, &iter), ++index) {
    // The count goes up only for rows that match, since a mismatch ends the condition early. With
    // number 2 and matches at rows 3 and 7, row 3 makes the count 1 and is passed over; row 7
    // makes it 2 and is taken.
    if (s.search.equal(model, s.search.column, key.c_str(), &iter) || ++matches < number) continue;
    s.search.match = number;
    select_item(self, index);
    qel_icon_view_set_cursor(self, path_of(index).get(), nullptr, false);
    return true;
  }
  return false;
}

// Each edit starts again from the first match. If nothing matches, the selection stays empty,
// except in browse mode, where unselecting all does nothing.
void text_changed(QelIconView* self) {
  qel_icon_view_unselect_all(self);
  restart_hide_timer(self);
  self->state.search.match = 1;
  select_match(self, 1);
}

// The direction is 1 or -1, and there is no wrapping round. Past the last of three matches, number
// 4 is not found and number 3 is selected again; before the first, the function returns with the
// selection untouched.
void step_match(QelIconView* self, int direction) {
  const int current = self->state.search.match;
  restart_hide_timer(self);
  if (search_text(self).empty() || current + direction < 1) return;
  qel_icon_view_unselect_all(self);
  if (!select_match(self, current + direction)) select_match(self, current);
}

bool popup_key_press(QelIconView* self, const GdkEventKey* event) {
  // With Shift held the key arrives as a capital G, so it is lowered before the comparisons.
  const guint key = gdk_keyval_to_lower(event->keyval);
  // Leaves out Caps Lock and Num Lock, which would spoil the exact comparisons of modifiers below.
  const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  if (key == GDK_KEY_Escape || key == GDK_KEY_Tab)
    hide_search(self);
  else if (key == GDK_KEY_Up || key == GDK_KEY_KP_Up ||
           (key == GDK_KEY_g && modifiers == (GDK_SHIFT_MASK | GDK_CONTROL_MASK)))
    step_match(self, -1);
  else if (key == GDK_KEY_Down || key == GDK_KEY_KP_Down ||
           (key == GDK_KEY_g && modifiers == GDK_CONTROL_MASK))
    step_match(self, 1);
  else
    return false;
  return true;
}

// Sideways scrolling is left unhandled; up and down step through the matches as the arrow keys do.
bool popup_scroll(QelIconView* self, const GdkEventScroll* event) {
  if (event->direction != GDK_SCROLL_UP && event->direction != GDK_SCROLL_DOWN) return false;
  step_match(self, event->direction == GDK_SCROLL_UP ? -1 : 1);
  return true;
}

// Through the signal, as if the popup had not been there: the owner's handlers open menus and handle
// the middle button.
bool popup_button_press(QelIconView* self, GdkEventButton* event) {
  // Hidden first, so that the popup's grab is gone when the view gets the press.
  hide_search(self);
  if (event->window == self->state.bin_window)
    gtk_propagate_event(GTK_WIDGET(self), reinterpret_cast<GdkEvent*>(event));
  return true;
}

// The cursor may still stand on an item from before the search. When the text matched nothing,
// text_changed has unselected that item, and the check for selection keeps Enter from activating
// it.
void entry_activated(QelIconView* self) {
  const auto& s = self->state;
  hide_search(self);
  if (s.marks.cursor != kNone && s.items[s.marks.cursor].selected) emit_item_activated(self, s.marks.cursor);
}

void create_popup(QelIconView* self) {
  Search& search = self->state.search;
  search.window = gtk_window_new(GTK_WINDOW_POPUP);
  // Being modal is what gives the popup its grab when it is shown.
  gtk_window_set_modal(GTK_WINDOW(search.window), TRUE);
  gtk_widget_add_events(search.window, GDK_BUTTON_PRESS_MASK | GDK_SCROLL_MASK);
  // Returning true keeps GTK from destroying the window, which is reused by the next search.
  glue::on(search.window, "delete-event", self, [self] {
    hide_search(self);
    return true;
  });
  glue::on(search.window, "key-press-event", self,
           [self](GdkEventKey* e) { return popup_key_press(self, e); });
  glue::on(search.window, "scroll-event", self, [self](GdkEventScroll* e) { return popup_scroll(self, e); });
  glue::on(search.window, "button-press-event", self,
           [self](GdkEventButton* e) { return popup_button_press(self, e); });

  GtkWidget* frame = gtk_frame_new(nullptr);
  gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_ETCHED_IN);
  gtk_container_add(GTK_CONTAINER(search.window), frame);
  GtkWidget* box = gtk_vbox_new(FALSE, 0);
  gtk_container_set_border_width(GTK_CONTAINER(box), 3);
  gtk_container_add(GTK_CONTAINER(frame), box);
  search.entry = gtk_entry_new();
  gtk_box_pack_start(GTK_BOX(box), search.entry, TRUE, TRUE, 0);
  glue::on(search.entry, "activate", self, [self] { entry_activated(self); });
  // Shows the contents but not the window, which stays hidden until a search needs it.
  gtk_widget_show_all(frame);
}

void prepare_popup(QelIconView* self) {
  Search& search = self->state.search;
  if (!search.window) create_popup(self);
  auto* popup = GTK_WINDOW(search.window);
  // Set on every use, as the view may have moved to another screen since the popup was made.
  gtk_window_set_screen(popup, gtk_widget_get_screen(GTK_WIDGET(self)));

  // A grab only reaches the windows of its own group.
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(self));
  if (GTK_IS_WINDOW(toplevel) && gtk_window_has_group(GTK_WINDOW(toplevel)))
    gtk_window_group_add_window(gtk_window_get_group(GTK_WINDOW(toplevel)), popup);
  else if (gtk_window_has_group(popup))
    gtk_window_group_remove_window(gtk_window_get_group(popup), popup);
  // The entry needs a window of its own before type_into_entry can address a key event to it.
  gtk_widget_realize(search.entry);
}

// Returns whether the popup is open afterwards. The "changed" handler is connected only after the
// entry has been cleared, so the clearing does not count as an edit; the call of text_changed at
// the end then searches for the text that is already there and starts the timer.
bool show_search(QelIconView* self, bool clear_entry) {
  Search& search = self->state.search;
  if (is_searching(self)) return true;
  if (!gtk_widget_has_focus(GTK_WIDGET(self)) || search.column < 0) return false;

  prepare_popup(self);
  if (clear_entry) gtk_entry_set_text(GTK_ENTRY(search.entry), "");
  search.position(self, search.window);
  gtk_widget_show(search.window);
  search.entry_changed = glue::connect(search.entry, "changed", [self] { text_changed(self); });

  // The entry's own way of taking the focus would select its text, and the next key would replace it.
  GTK_WIDGET_CLASS(g_type_class_peek_parent(GTK_ENTRY_GET_CLASS(search.entry)))->grab_focus(search.entry);
  qel_widget_emit_focus_change(search.entry, true);
  text_changed(self);
  return true;
}

// Lets the entry, shown off screen, decide whether the key is text; returns whether it was.
bool type_into_entry(QelIconView* self, GdkEventKey* event) {
  Search& search = self->state.search;
  prepare_popup(self);
  const std::string before = search_text(self);
  // Keeps a key that asks for a context menu from opening the entry's menu off screen. The
  // connection lasts until this function returns.
  const auto no_menu = glue::connect(search.entry, "popup-menu", [] { return true; });
  GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(self));
  gtk_window_move(GTK_WINDOW(search.window), gdk_screen_get_width(screen) + 1,
                  gdk_screen_get_height(screen) + 1);
  gtk_widget_show(search.window);

  const auto copy = glue::own(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)));
  // Freeing the copied event drops a reference to its window. The entry's window is therefore
  // retained before it goes in, and the one taken out is adopted, to be released on return.
  const auto old_window = glue::adopt(
      std::exchange(copy->key.window, glue::retain(gtk_widget_get_window(search.entry)).release()));
  const bool handled = gtk_widget_event(search.entry, copy.get());
  // Handlers that ran during the event may have led to destroy_search, which leaves no window to
  // hide.
  if (!search.window) return false;
  gtk_widget_hide(search.window);
  // An arrow key may be handled too, but it leaves the text alone and so starts no search.
  return handled && search_text(self) != before;
}

}  // namespace

gboolean start_interactive_search(QelIconView* self) {
  return show_search(self, true);
}

// type_into_entry comes last in the condition because it alone has side effects.
bool start_search_with_key(QelIconView* self, GdkEventKey* event) {
  const auto& s = self->state;
  // Keys that an editor did not want come by here too.
  if (!s.search.enabled || s.editing.editable || is_searching(self) || !type_into_entry(self, event))
    return false;
  if (show_search(self, false)) return true;
  // The key has already put its text into the entry. Were it left there when the popup cannot
  // open, the next key would be added to it.
  gtk_entry_set_text(GTK_ENTRY(s.search.entry), "");
  return false;
}

// The "changed" handler goes before the entry is emptied; otherwise text_changed would unselect
// the item just found and start the timer again.
void hide_search(QelIconView* self) {
  Search& search = self->state.search;
  if (!is_searching(self)) return;
  search.entry_changed.reset();
  search.hide_timer.reset();
  qel_widget_emit_focus_change(search.entry, false);
  gtk_widget_hide(search.window);
  gtk_entry_set_text(GTK_ENTRY(search.entry), "");
}

// The entry belongs to the window and goes with it. The window field is emptied before the
// destruction, so a handler that runs meanwhile finds no search going on. The default functions
// replace the caller's, so both fields stay callable.
void destroy_search(QelIconView* self) {
  Search& search = self->state.search;
  hide_search(self);
  search.entry = nullptr;
  if (search.window) gtk_widget_destroy(std::exchange(search.window, nullptr));
  search.equal = lacks_prefix;
  search.position = place_under_corner;
}

}  // namespace qel::icon_view

using namespace qel::icon_view;

bool qel_icon_view_get_enable_search(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), false);
  return icon_view->state.search.enabled;
}

// Governs only the search that typing starts; start_interactive_search opens the popup regardless
// of it.
void qel_icon_view_set_enable_search(QelIconView* icon_view, bool enable_search) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  glue::update_property(icon_view, "enable-search", icon_view->state.search.enabled, enable_search);
}

int qel_icon_view_get_search_column(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), -1);
  return icon_view->state.search.column;
}

// A column of -1 means none, and neither show_search nor select_match does anything then.
void qel_icon_view_set_search_column(QelIconView* icon_view, int search_column) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  g_return_if_fail(search_column >= -1);
  glue::update_property(icon_view, "search-column", icon_view->state.search.column, search_column);
}

QelIconViewSearchEqualFunc qel_icon_view_get_search_equal_func(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), nullptr);
  return icon_view->state.search.equal;
}

// The function must return true for rows that do not match. Null brings back the prefix search, so
// the field is not left empty.
void qel_icon_view_set_search_equal_func(QelIconView* icon_view, QelIconViewSearchEqualFunc function) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  icon_view->state.search.equal = function ? std::move(function) : lacks_prefix;
}

QelIconViewSearchPositionFunc qel_icon_view_get_search_position_func(QelIconView* icon_view) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), nullptr);
  return icon_view->state.search.position;
}

void qel_icon_view_set_search_position_func(QelIconView* icon_view, QelIconViewSearchPositionFunc function) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  icon_view->state.search.position = function ? std::move(function) : place_under_corner;
}
