#include "qel/qel-gtk-extensions.h"

#include <utility>

#include "glue/glue.h"
#include "qel/image/qel-gdk-pixbuf.h"
#include "qel/qel-icon-names.h"

gpointer qel_gtk_object_ref_sink(gpointer object) {
  g_return_val_if_fail(G_IS_OBJECT(object), nullptr);
  return g_object_ref_sink(object);
}

namespace {

constexpr char kNoneKey[] = "qel-radio-none";               // marks the stand-in
constexpr char kNoneHolderKey[] = "qel-radio-none-holder";  // on the member that owns it

// The group's member that stands for "none of the others": it is in no menu, so checking it leaves every
// visible item unchecked, and any visible item can then be chosen. GTK 2 refuses to uncheck the checked
// member of a group directly.
GtkToggleAction* none_member(GtkRadioAction* action) {
  for (GtkToggleAction* member : glue::list_items<GtkToggleAction>(gtk_radio_action_get_group(action)))
    if (g_object_get_data(G_OBJECT(member), kNoneKey)) return member;
  auto none = glue::adopt(gtk_radio_action_new("", nullptr, nullptr, nullptr, 0));
  g_object_set_data(G_OBJECT(none.get()), kNoneKey, GINT_TO_POINTER(1));
  gtk_radio_action_set_group(none.get(), gtk_radio_action_get_group(action));
  // The member given owns it, and stays a member like the others; leaving the group on finalization takes
  // it out of the others' list.
  return GTK_TOGGLE_ACTION(glue::set_data(action, kNoneHolderKey, std::move(none)).get());
}

}  // namespace

void qel_gtk_radio_action_set_current_value(GtkRadioAction* action, int value) {
  g_return_if_fail(GTK_IS_RADIO_ACTION(action));
  for (GtkToggleAction* member : glue::list_items<GtkToggleAction>(gtk_radio_action_get_group(action)))
    if (!g_object_get_data(G_OBJECT(member), kNoneKey) && glue::get_property<int>(member, "value") == value)
      return gtk_toggle_action_set_active(member, TRUE);
  // It carries the value asked for, so that the current value stays true and a handler of "changed" that
  // applies it changes nothing.
  GtkToggleAction* none = none_member(action);
  g_object_set(none, "value", value, nullptr);
  gtk_toggle_action_set_active(none, TRUE);
}

void qel_qel_object_destroy_later(GtkObject* object) {
  g_return_if_fail(GTK_IS_OBJECT(object));
  glue::idle(G_PRIORITY_HIGH, [held = glue::sink(object)] { gtk_object_destroy(held.get()); }).detach();
}

namespace {

GtkWidget* find_unshown_menu(GtkWindowGroup* group) {
  for (GSList* link = group->grabs; link; link = link->next) {
    auto* holder = static_cast<GtkWidget*>(link->data);
    if (GTK_IS_MENU(holder) && !gtk_widget_get_mapped(holder)) return holder;
  }
  return nullptr;
}

void end_grabs_of_unshown_menus(GtkWindowGroup* group) {
  const auto held = glue::retain(group);
  // One at a time, since a handler of "deactivate" may change the list.
  while (GtkWidget* menu = find_unshown_menu(group)) {
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
    gtk_grab_remove(menu);
  }
}

// GTK ends the grab of a widget that is destroyed, but only once the widget has left its window, and so in
// another group than the one that holds the grab: the window's group would keep pointing to a widget that is
// gone. A widget that leaves its window is unrealized first, while it is still inside, so its grab ends then.
gboolean end_grab_of_unrealized_widget(GSignalInvocationHint* /*hint*/, guint /*count*/, const GValue* values,
                                       gpointer /*data*/) {
  auto* widget = static_cast<GtkWidget*>(g_value_get_object(&values[0]));
  if (gtk_widget_has_grab(widget)) gtk_grab_remove(widget);
  return TRUE;
}

void handle_event(GdkEvent* event, gpointer /*data*/) {
  // A paint goes to its own widget, and comes in the middle of updating the windows.
  if (event->type == GDK_EXPOSE) return gtk_main_do_event(event);
  // Menus live in the default group; the event goes to the grab of its own window's group.
  end_grabs_of_unshown_menus(gtk_window_get_group(nullptr));
  if (GtkWidget* target = gtk_get_event_widget(event)) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(target);
    if (GTK_IS_WINDOW(toplevel) && gtk_window_has_group(GTK_WINDOW(toplevel)))
      end_grabs_of_unshown_menus(gtk_window_get_group(GTK_WINDOW(toplevel)));
  }
  gtk_main_do_event(event);
}

}  // namespace

void qel_gtk_guard_grabs() {
  static bool installed = false;
  if (std::exchange(installed, true)) return;
  gdk_event_handler_set(handle_event, nullptr, nullptr);
  // The hook comes before the class's own handler, which unrealizes the widget's children. The signal exists
  // once the class does, which then lives as long as the program.
  g_type_class_ref(GTK_TYPE_WIDGET);
  g_signal_add_emission_hook(g_signal_lookup("unrealize", GTK_TYPE_WIDGET), 0, end_grab_of_unrealized_widget,
                             nullptr, nullptr);
}

void qel_widget_emit_focus_change(GtkWidget* widget, bool in) {
  const auto event = glue::own(gdk_event_new(GDK_FOCUS_CHANGE));
  event->focus_change.window = glue::retain(gtk_widget_get_window(widget)).release();
  event->focus_change.in = in;
  gtk_widget_send_focus_change(widget, event.get());
}

void qel_gtk_icon_factory_add_icon(GtkIconFactory* factory, const char* stock_id, const char* icon) {
  const auto source = glue::own(gtk_icon_source_new());
  if (g_path_is_absolute(icon))
    gtk_icon_source_set_filename(source.get(), icon);
  else
    gtk_icon_source_set_icon_name(source.get(), qel_icon_name_resolve(nullptr, icon));
  const auto set = glue::adopt(gtk_icon_set_new());
  gtk_icon_set_add_source(set.get(), source.get());
  gtk_icon_factory_add(factory, stock_id, set.get());
}

bool qel_icon_name_is_available(const char* icon) {
  if (g_path_is_absolute(icon)) {
    if (qel_gdk_pixbuf_new_from_file(icon, nullptr)) return true;
    g_warning("Failed to load icon file %s", icon);
  } else {
    if (qel_icon_name_lookup(nullptr, icon)) return true;
    g_warning("Failed to load theme icon %s", icon);
  }
  return false;
}
