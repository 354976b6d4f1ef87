// A GTK module that is the monkey's eyes. It only looks: all input comes through the X server.
#include <fcntl.h>
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/socket.h>

#include <algorithm>
#include <string_view>

#include "glue/list.h"
#include "monkey/scene.h"

namespace {

using monkey::Scene;
using monkey::Sight;

// One round trip for each window, where asking for each widget's origin would make hundreds.
struct Survey {
  Scene& scene;
  GtkWidget* toplevel;
  GdkPoint origin{};

  Survey(Scene& into, GtkWidget* window) : scene(into), toplevel(window) {
    gdk_window_get_origin(gtk_widget_get_window(toplevel), &origin.x, &origin.y);
  }

  void add(Sight::Kind kind, GtkWidget* widget, const char* name = nullptr) {
    Sight sight{kind, widget->allocation, GDK_WINDOW_XID(gtk_widget_get_window(toplevel))};
    GdkRectangle& area = sight.area;
    gtk_widget_translate_coordinates(widget, toplevel, 0, 0, &area.x, &area.y);
    const GdkRectangle inside{0, 0, toplevel->allocation.width, toplevel->allocation.height};
    if (!gdk_rectangle_intersect(&area, &inside, &area)) return;
    area.x += origin.x;
    area.y += origin.y;
    g_strlcpy(sight.name, name ? name : G_OBJECT_TYPE_NAME(widget), sizeof sight.name);
    scene.push_back(sight);
  }
};

bool is_a(GtkWidget* widget, const char* type_name) {
  const GType type = g_type_from_name(type_name);
  return type && G_TYPE_CHECK_INSTANCE_TYPE(widget, type);
}

bool is_in_folder_view(GtkWidget* widget) {
  return is_a(gtk_widget_get_parent(widget), "KestroStandardView");
}

bool ends_dialog(GtkWidget* button, GtkWidget* window) {
  return GTK_IS_DIALOG(window) &&
         gtk_widget_get_parent(button) == gtk_dialog_get_action_area(GTK_DIALOG(window));
}

const char* label_of(GtkWidget* bin) {
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(bin));
  if (GTK_IS_LABEL(child)) return gtk_label_get_text(GTK_LABEL(child));
  return GTK_IS_BUTTON(bin) ? gtk_button_get_label(GTK_BUTTON(bin)) : nullptr;
}

void visit(GtkWidget* widget, gpointer data) {
  if (!gtk_widget_get_mapped(widget) || !gtk_widget_is_sensitive(widget)) return;
  auto& survey = *static_cast<Survey*>(data);
  GtkWidget* parent = gtk_widget_get_parent(widget);

  if (!std::string_view(G_OBJECT_TYPE_NAME(widget)).starts_with("Gtk")) survey.add(Sight::kLandmark, widget);
  if (GTK_IS_FILE_CHOOSER_WIDGET(widget)) return survey.add(Sight::kLandmark, widget);
  if (GTK_IS_MENU_ITEM(widget)) {
    if (gtk_bin_get_child(GTK_BIN(widget)))
      survey.add(GTK_IS_MENU_BAR(parent) ? Sight::kMenuTitle : Sight::kMenuItem, widget, label_of(widget));
  } else if (GTK_IS_TREE_VIEW(widget) || is_a(widget, "QelIconView")) {
    survey.add(is_in_folder_view(widget) ? Sight::kFolderView : Sight::kList, widget);
  } else if (GTK_IS_ENTRY(widget)) {
    survey.add(Sight::kEntry, widget);
  } else if (GTK_IS_BUTTON(widget)) {
    survey.add(ends_dialog(widget, survey.toplevel) ? Sight::kResponse : Sight::kControl, widget,
               label_of(widget));
  } else if (GTK_IS_RANGE(widget)) {
    survey.add(Sight::kControl, widget);
  } else if (GTK_IS_LABEL(widget) && (GTK_IS_NOTEBOOK(parent) || GTK_IS_EXPANDER(parent))) {
    survey.add(Sight::kControl, widget, gtk_label_get_text(GTK_LABEL(widget)));
  }
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), visit, data);
}

// The innermost open menu, or else the modal dialog that holds the focused window back, or else that window.
GtkWidget* find_input_window(const std::vector<GtkWidget*>& windows) {
  for (GtkWidget* window : windows) {
    GtkWidget* menu = gtk_bin_get_child(GTK_BIN(window));
    if (GTK_IS_MENU(menu) && gtk_widget_has_grab(menu)) {
      for (GtkWidget* item; (item = GTK_MENU_SHELL(menu)->active_menu_item);) {
        GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item));
        if (!submenu || !gtk_widget_get_mapped(submenu)) break;
        menu = submenu;
      }
      return gtk_widget_get_toplevel(menu);
    }
  }
  for (GtkWidget* window : windows) {
    if (!gtk_window_is_active(GTK_WINDOW(window))) continue;
    GtkWidget* grab = gtk_window_group_get_current_grab(gtk_window_get_group(GTK_WINDOW(window)));
    return GTK_IS_DIALOG(grab) && gtk_widget_get_mapped(grab) ? grab : window;
  }
  return nullptr;
}

Scene look() {
  auto windows = glue::take_list<GtkWidget>(gtk_window_list_toplevels());
  std::erase_if(windows, [](GtkWidget* window) { return !gtk_widget_get_mapped(window); });

  Scene scene;
  for (GtkWidget* window : windows) {
    if (gtk_window_get_window_type(GTK_WINDOW(window)) != GTK_WINDOW_TOPLEVEL) continue;
    const bool focused = gtk_window_is_active(GTK_WINDOW(window));
    Survey(scene, window).add(focused ? Sight::kFocusedWindow : Sight::kWindow, window);
  }
  if (GtkWidget* window = find_input_window(windows)) {
    Survey survey(scene, window);
    visit(window, &survey);
  }
  return scene;
}

gboolean answer(int socket, GIOCondition, gpointer) {
  char question = 0;
  if (recv(socket, &question, 1, 0) != 1) return G_SOURCE_REMOVE;
  const Scene scene = look();
  // A byte more, since an empty packet would read as the end of the program.
  std::string packet(reinterpret_cast<const char*>(scene.data()),
                     std::min(scene.size(), monkey::kMostSights) * sizeof(Sight));
  return send(socket, packet.c_str(), packet.size() + 1, MSG_NOSIGNAL) > 0;
}

// The first says whether it can take events.
std::string ancestry(GtkWidget* widget) {
  std::string types = !widget                            ? ""
                      : !gtk_widget_get_realized(widget) ? " (not realized)"
                      : !gtk_widget_get_mapped(widget)   ? " (not mapped)"
                                                         : "";
  for (; widget; widget = gtk_widget_get_parent(widget)) types.append(" ").append(G_OBJECT_TYPE_NAME(widget));
  return types;
}

// A stack that lies wholly inside GTK says little without this. The monkey's judge knows these lines by how
// they start.
void describe_event() {
  GdkEvent* event = gtk_get_current_event();
  if (!event) return;
  GtkWidget* target = gtk_get_event_widget(event);
  GtkWidget* toplevel = target ? gtk_widget_get_toplevel(target) : nullptr;
  GtkWidget* focus = GTK_IS_WINDOW(toplevel) ? gtk_window_get_focus(GTK_WINDOW(toplevel)) : nullptr;
  GtkWidget* grab = gtk_grab_get_current();
  GtkWidget* attached = GTK_IS_MENU(grab) ? gtk_menu_get_attach_widget(GTK_MENU(grab)) : nullptr;
  g_printerr("Event of type %d for:%s\nFocus:%s\nGrab:%s\nThe grab's menu belongs to:%s\n", event->type,
             ancestry(target).c_str(), ancestry(focus).c_str(), ancestry(grab).c_str(),
             ancestry(attached).c_str());
  gdk_event_free(event);
}

GLogWriterOutput log_with_stack(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  const GLogWriterOutput result = g_log_writer_default(level, fields, count, data);
  if (!(level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL))) return result;
  if (g_main_context_is_owner(nullptr)) describe_event();
#ifdef __SANITIZE_ADDRESS__
  __sanitizer_print_stack_trace();
#endif
  return result;
}

// Events then reach a menu that has no window. Says who took the window away.
gboolean on_unrealize(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  auto* widget = GTK_WIDGET(g_value_get_object(values));
  if (!GTK_IS_MENU(widget) || !gtk_widget_get_visible(widget)) return TRUE;
  GtkWidget* attached = gtk_menu_get_attach_widget(GTK_MENU(widget));
  g_printerr("A menu that is shown loses its window. It belongs to:%s\n", ancestry(attached).c_str());
#ifdef __SANITIZE_ADDRESS__
  __sanitizer_print_stack_trace();
#endif
  return TRUE;
}

}  // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(int*, char***) {
  g_unsetenv("GTK_MODULES");
  fcntl(monkey::kProbeDescriptor, F_SETFD, FD_CLOEXEC);
  g_log_set_writer_func(log_with_stack, nullptr, nullptr);
  g_type_class_ref(GTK_TYPE_WIDGET);  // for its signals, and for good
  g_signal_add_emission_hook(g_signal_lookup("unrealize", GTK_TYPE_WIDGET), 0, on_unrealize, nullptr,
                             nullptr);
  // After input and drawing, but not after work in the background, which the monkey is meant to interrupt.
  g_unix_fd_add_full(G_PRIORITY_DEFAULT_IDLE, monkey::kProbeDescriptor, G_IO_IN, answer, nullptr, nullptr);
}
