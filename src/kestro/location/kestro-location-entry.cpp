#include "kestro/location/kestro-location-entry.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>

#include "glue/glue.h"
#include "kestro/app/kestro-file-launch.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/location/kestro-location-bar.h"
#include "kestro/location/kestro-path-entry.h"
#include "kestro/model/kestro-gtk-extensions.h"
#include "kestro/model/kestro-icon-factory.h"
#include "kestro/side-pane/kestro-folder-menu.h"
#include "kestro/side-pane/kestro-removable-volumes.h"
#include "kestro/side-pane/kestro-shortcuts-model.h"
#include "kestro/views/kestro-component-support.h"
#include "qel/qel-binding.h"

struct KestroLocationEntry {
  GtkHBox parent;
  struct State {
    glue::Ref<KestroFile> current_directory;
    glue::Ref<KestroPathEntry> path_entry;
    glue::Connection entry_activated;
    glue::Ref<GtkWidget> button;
    bool dropped_down = false;
  } state;
};

namespace {

using Bar = KestroLocationEntry;

int border_of(Bar* self) {
  return static_cast<int>(gtk_container_get_border_width(GTK_CONTAINER(self)));
}

bool accept_focus(KestroLocationBar* bar, const char* initial_text) {
  auto* entry = GTK_ENTRY(KESTRO_LOCATION_ENTRY(bar)->state.path_entry.get());
  // Out of sight, as in a toolbar without room for it, the text would be typed blind, and GTK would hand the
  // keys to an entry that may never have been realized. The window asks with its dialog instead.
  if (!gtk_widget_is_drawable(GTK_WIDGET(entry))) return false;
  gtk_widget_grab_focus(GTK_WIDGET(entry));
  if (initial_text) gtk_entry_set_text(entry, initial_text);
  gtk_editable_select_region(GTK_EDITABLE(entry), initial_text ? -1 : 0, -1);
  return true;
}

gboolean reset(Bar* self) {
  const auto& s = self->state;
  kestro_path_entry_set_current_file(s.path_entry.get(), s.current_directory.get());
  gtk_editable_select_region(GTK_EDITABLE(s.path_entry.get()), 0, -1);
  return TRUE;
}

void activate(Bar* self) {
  const auto& s = self->state;
  KestroPathEntry* entry = s.path_entry.get();
  const auto file = glue::retain(kestro_path_entry_get_current_file(entry));
  if (!file) return;

  const glue::Weak survivor(self);
  if (kestro_file_is_directory(file.get())) {
    kestro_navigator_change_directory(KESTRO_NAVIGATOR(self), file.get());
    if (!survivor) return;
    gtk_widget_grab_focus(GTK_WIDGET(entry));
    gtk_editable_set_position(GTK_EDITABLE(entry), -1);
    return;
  }
  if (glue::Error error; !kestro_file_launch(file.get(), entry, error.out()))
    kestro_dialogs_show_error(survivor.get(), error.get(), _("Failed to launch \"%s\""),
                              kestro_file_get_display_name(file.get()));
  if (s.current_directory) kestro_path_entry_set_current_file(entry, s.current_directory.get());
}

// The drop-down

void open_item(Bar* self, GtkWidget* item) {
  const auto volume = *glue::get_data<glue::Ref<KestroVfsVolume>>(item, "kestro-vfs-volume");
  auto file = *glue::get_data<glue::Ref<KestroFile>>(item, "kestro-file");
  if (volume) {
    const glue::Weak survivor(self);
    if (!kestro_folder_menu_mount(GTK_WIDGET(self), volume.get()) || !survivor) return;
    glue::Error error;
    file = kestro_volume_get_folder(volume.get(), error.out());
    if (!file)
      kestro_dialogs_show_error(self, error.get(), _("Failed to determine the mount point for %s"),
                                kestro_vfs_volume_get_name(volume.get()));
  }
  if (file && kestro_file_is_directory(file.get()))
    kestro_navigator_change_directory(KESTRO_NAVIGATOR(self), file.get());
}

GtkWidget* make_item(Bar* self, KestroFile* file, KestroVfsVolume* volume) {
  if (!file && !volume) return gtk_separator_menu_item_new();
  const auto factory = kestro_icon_factory_get_for_widget(GTK_WIDGET(self));
  GtkIconTheme* theme = kestro_icon_factory_get_icon_theme(factory.get());
  const int size = kestro_gtk_widget_get_menu_icon_size(GTK_WIDGET(self));
  const auto icon =
      volume ? kestro_icon_factory_load_icon(factory.get(), kestro_vfs_volume_lookup_icon_name(volume, theme),
                                             size, false)
             : kestro_icon_factory_load_file_icon(factory.get(), file, KESTRO_FILE_ICON_STATE_DEFAULT, size);
  GtkWidget* item = gtk_image_menu_item_new_with_label(volume ? kestro_vfs_volume_get_name(volume)
                                                              : kestro_file_get_display_name(file));
  if (icon) gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item), gtk_image_new_from_pixbuf(icon.get()));
  kestro_gtk_menu_item_shorten_names(item);
  return item;
}

GtkWidget* make_menu(Bar* self) {
  GtkWidget* menu = gtk_menu_new();
  const auto shortcuts = kestro_shortcuts_model_get_default();
  auto* model = GTK_TREE_MODEL(shortcuts.get());
  GtkTreeIter iter;
  for (bool more = gtk_tree_model_get_iter_first(model, &iter); more;
       more = gtk_tree_model_iter_next(model, &iter)) {
    auto* file = glue::get_cell<KestroFile*>(model, &iter, KESTRO_SHORTCUTS_MODEL_COLUMN_FILE);
    auto* volume = glue::get_cell<KestroVfsVolume*>(model, &iter, KESTRO_SHORTCUTS_MODEL_COLUMN_VOLUME);
    GtkWidget* item = make_item(self, file, volume);
    glue::set_data(item, "kestro-vfs-volume", glue::retain(volume));
    glue::set_data(item, "kestro-file", glue::retain(file));
    glue::on(item, "activate", self, [self, item] { open_item(self, item); });
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    gtk_widget_show(item);
  }
  return menu;
}

void position_menu(GtkMenu* menu, int* x, int* y, gboolean* push_in, gpointer data) {
  auto* widget = GTK_WIDGET(data);
  if (!gtk_widget_get_realized(widget)) return;
  const int border = border_of(KESTRO_LOCATION_ENTRY(data));
  GtkRequisition own_size;
  GtkRequisition menu_size;
  gtk_widget_get_child_requisition(widget, &own_size);
  gtk_widget_size_request(GTK_WIDGET(menu), &menu_size);
  gdk_window_get_origin(gtk_widget_get_window(widget), x, y);
  *x += widget->allocation.x + border;
  *y += widget->allocation.y + (widget->allocation.height + own_size.height) / 2 - border;

  GdkScreen* screen = gtk_widget_get_screen(widget);
  GdkRectangle monitor;
  gdk_screen_get_monitor_geometry(screen, gdk_screen_get_monitor_at_point(screen, *x, *y), &monitor);
  if (*y + menu_size.height > monitor.y + monitor.height) *y -= menu_size.height - own_size.height;
  *push_in = TRUE;
}

void drop_down(Bar* self) {
  auto& s = self->state;
  // Showing the button pressed and released clicks it again.
  if (std::exchange(s.dropped_down, true)) return;
  GtkWidget* menu = make_menu(self);
  GtkRequisition wanted;
  gtk_widget_size_request(menu, &wanted);
  const int own_width = GTK_WIDGET(self)->allocation.width - 2 * border_of(self);
  gtk_widget_set_size_request(menu, std::max(wanted.width, own_width), -1);
  gtk_menu_shell_select_first(GTK_MENU_SHELL(menu), TRUE);

  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(s.button.get()), TRUE);
  kestro_gtk_menu_run(GTK_MENU(menu), self, position_menu, self, 1, gtk_get_current_event_time());
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(s.button.get()), FALSE);
  s.dropped_down = false;
}

void location_bar_init(KestroLocationBarIface* iface) {
  iface->accept_focus = accept_focus;
}

}  // namespace

GLUE_DEFINE_TYPE(KestroLocationEntry, kestro_location_entry, GTK_TYPE_HBOX,
                 {KESTRO_TYPE_NAVIGATOR,
                  kestro_navigator_init_slots<Bar, kestro_navigator_store_directory<Bar>>},
                 {KESTRO_TYPE_COMPONENT, kestro_component_init_passive_slots},
                 {KESTRO_TYPE_LOCATION_BAR, location_bar_init})

static void kestro_location_entry_class_init(KestroLocationEntryClass* klass) {
  GTK_OBJECT_CLASS(klass)->destroy = [](GtkObject* object) {
    KESTRO_LOCATION_ENTRY(object)->state.current_directory.reset();
    GTK_OBJECT_CLASS(kestro_location_entry_parent_class)->destroy(object);
  };
  glue::install_properties(klass, kestro_component_properties<Bar>());
  g_signal_new_class_handler("reset", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION,
                             G_CALLBACK(reset), g_signal_accumulator_true_handled, nullptr, nullptr,
                             G_TYPE_BOOLEAN, 0);
  gtk_binding_entry_add_signal(gtk_binding_set_by_class(klass), GDK_KEY_Escape, GdkModifierType{}, "reset",
                               0);
}

static void kestro_location_entry_init(KestroLocationEntry* self) {
  auto& s = self->state;
  g_object_set(self, "spacing", 0, "border-width", 4, nullptr);

  GtkWidget* entry = kestro_path_entry_new();
  s.path_entry = glue::retain(KESTRO_PATH_ENTRY(entry));
  gtk_box_pack_start(GTK_BOX(self), entry, TRUE, TRUE, 0);
  qel_binding_new(self, "current-directory", entry, "current-file");
  // After the entry's own handler, which accepts a selected completion.
  s.entry_activated = glue::connect_after(entry, "activate", [self] { activate(glue::retain(self).get()); });
  glue::on(entry, "popup-folder-menu", self,
           [self] { kestro_navigator_popup_folder_menu(KESTRO_NAVIGATOR(self)); });

  s.button = glue::sink(gtk_toggle_button_new());
  gtk_container_add(GTK_CONTAINER(s.button.get()), gtk_arrow_new(GTK_ARROW_DOWN, GTK_SHADOW_NONE));
  // In a tall toolbar the entry keeps its height, and so should the button.
  GtkWidget* centered = gtk_alignment_new(0.5F, 0.5F, 1, 0);
  gtk_container_add(GTK_CONTAINER(centered), s.button.get());
  gtk_widget_show(centered);
  gtk_box_pack_start(GTK_BOX(self), centered, FALSE, FALSE, 0);
  for (const char* signal : {"clicked", "pressed"})
    glue::on(s.button.get(), signal, self, [self] { drop_down(self); });

  const auto heights = glue::adopt(gtk_size_group_new(GTK_SIZE_GROUP_VERTICAL));
  for (GtkWidget* child : {entry, s.button.get()}) {
    gtk_size_group_add_widget(heights.get(), child);
    gtk_widget_show_all(child);
  }
}
