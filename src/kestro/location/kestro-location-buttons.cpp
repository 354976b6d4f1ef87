#include <algorithm>

#include "glue/actions.h"
#include "kestro/app/kestro-application.h"
#include "kestro/location/kestro-location-bar.h"
#include "kestro/location/kestro-location-buttons-private.h"
#include "kestro/model/kestro-gtk-extensions.h"
#include "kestro/side-pane/kestro-folder-menu.h"

namespace {

using Bar = KestroLocationButtons;

constexpr const char* kFileKey = "kestro-file";

constexpr const char* kUi = R"(<ui>
  <accelerator action="location-buttons-down-folder"/>
  <popup action="location-buttons-context-menu">
    <menuitem action="location-buttons-open"/>
    <menuitem action="location-buttons-open-in-new-window"/>
    <separator/>
    <menuitem action="location-buttons-create-folder"/>
    <menuitem action="location-buttons-empty-trash"/>
    <separator/>
    <menuitem action="location-buttons-paste-into-folder"/>
    <separator/>
    <menuitem action="location-buttons-properties"/>
  </popup>
</ui>)";

// An item of a button's context menu. Its tooltip is a format for the folder's name.
struct FolderAction {
  const char* name;
  const char* stock_id;
  const char* label;
  const char* tooltip;
  void (*activate)(GtkWidget* bar, KestroFile* folder);
  bool (*is_sensitive)(GtkWidget* bar, KestroFile* folder) = nullptr;
  bool (*is_visible)(KestroFile* folder) = nullptr;
};

constexpr FolderAction kFolderActions[] = {
    {"location-buttons-open", GTK_STOCK_OPEN, N_("_Open"), N_("Open \"%s\" in this window"),
     [](GtkWidget* bar, KestroFile* folder) {
       if (kestro_file_is_directory(folder)) kestro_navigator_change_directory(KESTRO_NAVIGATOR(bar), folder);
     },
     [](GtkWidget* bar, KestroFile* folder) {
       return KESTRO_LOCATION_BUTTONS(bar)->state.current_directory != folder;
     }},
    {"location-buttons-open-in-new-window", nullptr, N_("Open in New Window"),
     N_("Open \"%s\" in a new window"),
     [](GtkWidget* bar, KestroFile* folder) {
       kestro_application_open_window(kestro_application_get().get(), folder, gtk_widget_get_screen(bar));
     }},
    {"location-buttons-create-folder", nullptr, N_("Create _Folder..."), N_("Create a new folder in \"%s\""),
     [](GtkWidget* bar, KestroFile* folder) { kestro_folder_menu_create_folder(bar, folder); },
     [](GtkWidget*, KestroFile* folder) { return kestro_file_is_writable(folder); },
     [](KestroFile* folder) { return !kestro_file_is_trashed(folder); }},
    {"location-buttons-empty-trash", nullptr, N_("_Empty Trash"),
     N_("Delete all files and folders in the Trash"),
     [](GtkWidget* bar, KestroFile*) { kestro_folder_menu_empty_trash(bar); },
     [](GtkWidget*, KestroFile* folder) { return kestro_file_get_size(folder) > 0; },
     kestro_folder_menu_is_trash},
    {"location-buttons-paste-into-folder", GTK_STOCK_PASTE, N_("Paste Into Folder"),
     N_("Move or copy files previously selected by a Cut or Copy command into \"%s\""),
     kestro_folder_menu_paste, [](GtkWidget* bar, KestroFile*) { return kestro_folder_menu_can_paste(bar); }},
    {"location-buttons-properties", GTK_STOCK_PROPERTIES, N_("_Properties..."),
     N_("View the properties of the folder \"%s\""), kestro_folder_menu_show_properties},
};

void run_menu(Bar* self, KestroFile* folder, const GdkEventButton* event) {
  const auto& s = self->state;
  if (!s.ui.manager()) return;
  for (const FolderAction& row : kFolderActions) {
    GtkAction* action = gtk_action_group_get_action(s.actions.get(), row.name);
    glue::set_data(action, kFileKey, glue::retain(folder));
    kestro_gtk_action_set_tooltip(action, _(row.tooltip), kestro_file_get_display_name(folder));
    gtk_action_set_sensitive(action, !row.is_sensitive || row.is_sensitive(GTK_WIDGET(self), folder));
    gtk_action_set_visible(action, !row.is_visible || row.is_visible(folder));
  }
  kestro_folder_menu_run(GTK_WIDGET(self),
                         gtk_ui_manager_get_widget(s.ui.manager(), "/location-buttons-context-menu"), event);
}

// The index of the folder's button, or the number of buttons.
size_t find_button(Bar* self, KestroFile* folder) {
  const auto& buttons = self->state.buttons;
  const auto holds_folder = [folder](auto* button) {
    return kestro_location_button_get_file(button) == folder;
  };
  return std::find_if(buttons.begin(), buttons.end(), holds_folder) - buttons.begin();
}

void remove_buttons_from(Bar* self, size_t index) {
  const auto& buttons = self->state.buttons;
  while (buttons.size() > index) gtk_widget_destroy(GTK_WIDGET(buttons.back()));
}

void button_clicked(Bar* self, KestroLocationButton* clicked) {
  auto& s = self->state;
  if (s.updating_buttons) return;
  const auto folder = s.current_directory = glue::retain(kestro_location_button_get_file(clicked));
  if (!gtk_widget_get_child_visible(GTK_WIDGET(clicked))) {
    s.first_scrolled = find_button(self, folder.get());
    gtk_widget_queue_resize(GTK_WIDGET(self));
  }

  s.updating_buttons = true;  // a toggle that changes says "clicked"
  for (KestroLocationButton* button : s.buttons) kestro_location_button_set_active(button, button == clicked);
  s.updating_buttons = false;
  kestro_navigator_change_directory(KESTRO_NAVIGATOR(self), folder.get());
}

void prepend_button(Bar* self, KestroFile* folder) {
  auto& s = self->state;
  auto* button = KESTRO_LOCATION_BUTTON(kestro_location_button_new());
  kestro_location_button_set_file(button, folder);
  kestro_location_button_set_active(button, s.current_directory == folder);
  glue::on(button, "clicked", self, [self, button] { button_clicked(self, button); });
  glue::on(button, "gone", self, [self, folder] { remove_buttons_from(self, find_button(self, folder)); });
  glue::on(button, "context-menu", self,
           [self, folder](GdkEventButton* event) { run_menu(self, folder, event); });
  s.buttons.insert(s.buttons.begin(), button);
  gtk_container_add(GTK_CONTAINER(self), GTK_WIDGET(button));
  gtk_widget_show(GTK_WIDGET(button));
}

void set_current_directory(Bar* self, KestroFile* directory) {
  auto& s = self->state;
  if (s.current_directory == directory) return;
  if (const size_t index = find_button(self, directory); index < s.buttons.size()) {
    kestro_location_button_clicked(s.buttons[index]);
  } else {
    s.current_directory = glue::retain(directory);
    remove_buttons_from(self, 0);
    gtk_widget_push_composite_child();
    for (auto folder = s.current_directory; folder; folder = kestro_file_get_parent(folder.get(), nullptr))
      prepend_button(self, folder.get());
    gtk_widget_pop_composite_child();
  }
  g_object_notify(G_OBJECT(self), "current-directory");
}

void go_down(Bar* self) {
  const auto& s = self->state;
  const size_t deeper = find_button(self, s.current_directory.get()) + 1;
  if (deeper < s.buttons.size()) kestro_location_button_clicked(s.buttons[deeper]);
}

void add_actions(Bar* self) {
  using Action = glue::Action<Bar>;
  GtkActionGroup* group = self->state.actions.get();
  glue::add_action(
      group, self,
      Action{"location-buttons-down-folder", nullptr, N_("Down Folder"), "<alt>Down", nullptr, go_down});
  glue::add_action(group, self, Action{"location-buttons-context-menu", nullptr, N_("Context Menu"), ""});
  for (const FolderAction& row : kFolderActions) {
    GtkAction* action = glue::add_action(group, self, Action{row.name, row.stock_id, row.label, ""});
    glue::on(action, "activate", self, [self, action, &row] {
      if (const auto* stored = glue::get_data<glue::Ref<KestroFile>>(action, kFileKey))
        row.activate(GTK_WIDGET(self), glue::Ref(*stored).get());
    });
  }
}

void component_init(KestroComponentIface* iface) {
  kestro_component_init_passive_slots(iface);
  kestro_component_init_ui_slots<Bar, &kUi>(iface);
}

void location_bar_init(KestroLocationBarIface* iface) {
  iface->accept_focus = [](KestroLocationBar*, const char*) { return false; };
}

}  // namespace

GLUE_DEFINE_TYPE(KestroLocationButtons, kestro_location_buttons, GTK_TYPE_CONTAINER,
                 {KESTRO_TYPE_NAVIGATOR, kestro_navigator_init_slots<Bar, set_current_directory>},
                 {KESTRO_TYPE_COMPONENT, component_init}, {KESTRO_TYPE_LOCATION_BAR, location_bar_init})

static void kestro_location_buttons_class_init(KestroLocationButtonsClass* klass) {
  GTK_OBJECT_CLASS(klass)->destroy = [](GtkObject* object) {
    KESTRO_LOCATION_BUTTONS(object)->state.scroll_timer.reset();
    g_object_set(object, "current-directory", nullptr, "ui-manager", nullptr, nullptr);
    GTK_OBJECT_CLASS(kestro_location_buttons_parent_class)->destroy(object);
  };
  kestro_location_buttons_class_init_layout(GTK_WIDGET_CLASS(klass));
  glue::install_properties(klass, kestro_component_properties<Bar>());
}

static void kestro_location_buttons_init(KestroLocationButtons* self) {
  gtk_widget_set_has_window(GTK_WIDGET(self), FALSE);
  gtk_widget_set_redraw_on_allocate(GTK_WIDGET(self), FALSE);
  self->state.actions = glue::new_action_group("KestroLocationButtons");
  add_actions(self);
  kestro_location_buttons_init_sliders(self);
}
