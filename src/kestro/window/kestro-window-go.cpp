// The places of a KestroWindow's Go menu, and opening a typed location.
#include "glue/actions.h"
#include "kestro/app/kestro-application.h"
#include "kestro/app/kestro-file-launch.h"
#include "kestro/app/kestro-parent.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/location/kestro-location-bar.h"
#include "kestro/location/kestro-location-dialog.h"
#include "kestro/model/kestro-pango-extensions.h"
#include "kestro/model/kestro-stock.h"
#include "kestro/window/kestro-trash-action.h"
#include "kestro/window/kestro-window-private.h"
#include "libmivo4util/mivo-utils.h"
#include "qel/qel-binding.h"

namespace {

void show_about_templates(KestroWindow* self);

struct StandardFolder {
  const char* action;
  const char* stock_id;
  const char* name;  // in the home folder
  const char* label;
  const char* tooltip;
  void (*after_opening)(KestroWindow*) = nullptr;
};

constexpr StandardFolder kStandardFolders[] = {
    {"open-desktop", KESTRO_STOCK_DESKTOP, "Desktop", N_("Desktop"), N_("Go to the desktop folder")},
    {"open-documents", KESTRO_STOCK_DOCUMENTS, "Documents", N_("Documents"),
     N_("Go to the documents folder")},
    {"open-downloads", KESTRO_STOCK_DOWNLOADS, "Downloads", N_("Download"), N_("Go to the downloads folder")},
    {"open-music", KESTRO_STOCK_MUSIC, "Music", N_("Music"), N_("Go to the music folder")},
    {"open-pictures", KESTRO_STOCK_PICTURES, "Pictures", N_("Pictures"), N_("Go to the pictures folder")},
    {"open-public", KESTRO_STOCK_PUBLIC, "Public", N_("Public"), N_("Go to the public folder")},
    {"open-templates", KESTRO_STOCK_TEMPLATES, "Templates", N_("T_emplates"),
     N_("Go to the templates folder"), show_about_templates},
    {"open-videos", KESTRO_STOCK_VIDEOS, "Videos", N_("Videos"), N_("Go to the videos folder")},
};

std::string file_name_of(const StandardFolder& folder) {
  return glue::take_string(g_build_filename(mivo_get_homedir(), folder.name, nullptr));
}

GtkWidget* new_templates_explanation(KestroPreferences* preferences) {
  auto* heading = glue::create<GtkWidget>(
      GTK_TYPE_LABEL, "label", _("All files in this folder will appear in the \"Create Document\" menu."),
      "xalign", 0.0, "wrap", TRUE, "attributes", kestro_pango_attr_list_big_bold());
  auto* details = glue::create<GtkWidget>(
      GTK_TYPE_LABEL, "label",
      _("If you frequently create certain kinds  of documents, make a copy of one and put it in this folder. "
        "Kestro will add an entry for this document in the \"Create Document\" menu.\n\nYou can then select "
        "the entry from the \"Create Document\" menu and a copy of the document will be created in the "
        "directory you are viewing."),
      "xalign", 0.0, "wrap", TRUE);
  GtkWidget* never_again = gtk_check_button_new_with_mnemonic(_("Do _not display this message again"));
  qel_mutual_binding_new_with_negation(preferences, "misc-show-about-templates", never_again, "active");

  GtkWidget* column = gtk_vbox_new(FALSE, 18);
  gtk_box_pack_start(GTK_BOX(column), heading, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), details, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(column), never_again, FALSE, FALSE, 0);

  GtkWidget* image = gtk_image_new_from_stock(GTK_STOCK_DIALOG_INFO, GTK_ICON_SIZE_DIALOG);
  gtk_misc_set_alignment(GTK_MISC(image), 0.5, 0);
  auto* row = glue::create<GtkWidget>(GTK_TYPE_HBOX, "spacing", 6, "border-width", 8);
  gtk_box_pack_start(GTK_BOX(row), image, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), column, TRUE, TRUE, 0);
  gtk_widget_show_all(row);
  return row;
}

void show_about_templates(KestroWindow* self) {
  if (self->state.disposed || !kestro_preferences_get_boolean("misc-show-about-templates")) return;
  GtkWidget* dialog = gtk_dialog_new_with_buttons(_("About Templates"), nullptr, GTK_DIALOG_NO_SEPARATOR,
                                                  GTK_STOCK_OK, GTK_RESPONSE_OK, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))),
                     new_templates_explanation(self->state.preferences.get()), TRUE, TRUE, 0);
  const KestroDialogRun run(dialog, self);
}

void open_standard_folder(KestroWindow* self, const StandardFolder& standard) {
  // Created first, since the object of a folder that was deleted may linger.
  const std::string file_name = file_name_of(standard);
  glue::Error error;
  glue::Ref<KestroFile> folder;
  if (g_file_test(file_name.c_str(), G_FILE_TEST_EXISTS) ||
      mivo_mkdirhier(file_name.c_str(), 0755, error.out()))
    folder = kestro_file_get_for_uri(file_name, error.out());
  if (!folder)
    return kestro_dialogs_show_error(self, error.get(), _("Failed to open folder \"%s\""), standard.name);

  kestro_window_go_to(self, folder.get());
  if (standard.after_opening) standard.after_opening(self);
}

void open_path(KestroWindow* self, const glue::Ref<KestroVfsPath>& path, const char* failure) {
  glue::Error error;
  if (const auto folder = kestro_file_get_for_path(path.get(), error.out()))
    kestro_window_go_to(self, folder.get());
  else
    kestro_dialogs_show_error(self, error.get(), "%s", failure);
}

// Null when the user cancels.
glue::Ref<KestroFile> ask_for_location(KestroWindow* self, const char* initial_text) {
  GtkWidget* widget = kestro_location_dialog_new();
  auto* dialog = KESTRO_LOCATION_DIALOG(widget);
  kestro_location_dialog_set_selected_file(dialog, self->state.current_directory.get());
  if (initial_text) {
    // The focus first, since taking it selects the text, which the next key would then replace.
    GtkWidget* entry = GTK_WIDGET(kestro_location_dialog_get_entry(dialog));
    gtk_widget_grab_focus(entry);
    gtk_entry_set_text(GTK_ENTRY(entry), initial_text);
    gtk_editable_set_position(GTK_EDITABLE(entry), -1);
  }
  const KestroDialogRun run(widget, self);
  if (run.response() != GTK_RESPONSE_ACCEPT) return nullptr;
  return glue::retain(kestro_location_dialog_get_selected_file(dialog));
}

}  // namespace

void kestro_window_create_place_actions(KestroWindow* self) {
  auto& s = self->state;
  for (const StandardFolder& folder : kStandardFolders) {
    GtkAction* action = glue::add_action(
        s.action_group.get(), self,
        glue::Action<KestroWindow>{folder.action, folder.stock_id, folder.label, nullptr, folder.tooltip});
    gtk_action_set_visible(action, g_file_test(file_name_of(folder).c_str(), G_FILE_TEST_IS_DIR));
    if (!s.desktop)
      glue::on(action, "activate", self, [self, &folder] { open_standard_folder(self, folder); });
  }

  const auto trash = kestro_trash_action_new();
  gtk_action_group_add_action(s.action_group.get(), trash.get());
  glue::on(trash.get(), "activate", self, [self] {
    open_path(self, kestro_vfs_path_get_for_trash(), _("Failed to display the contents of the trash can"));
  });
}

void kestro_window_go_to(KestroWindow* self, KestroFile* folder) {
  const auto launcher = self->state.launcher;
  kestro_launcher_open_file(launcher.get(), folder, !kestro_preferences_get_boolean("always-new-window"));
}

void kestro_window_open_parent(KestroWindow* self, bool same_window) {
  auto& s = self->state;
  if (!s.current_directory) return;
  glue::Error error;
  if (const auto parent = kestro_file_get_parent(s.current_directory.get(), error.out()))
    kestro_launcher_open_file(s.launcher.get(), parent.get(), same_window);
  else
    kestro_dialogs_show_error(self, error.get(), _("Failed to open parent folder"));
}

void kestro_window_open_home(KestroWindow* self) {
  open_path(self, kestro_vfs_path_get_for_home(), _("Failed to open the home folder"));
}

void kestro_window_open_location(KestroWindow* self, const char* initial_text) {
  for (GtkWidget* bar : self->state.location_bars)
    if (kestro_location_bar_accept_focus(KESTRO_LOCATION_BAR(bar), initial_text)) return;

  const auto file = ask_for_location(self, initial_text);
  if (!file) return;
  if (kestro_file_is_directory(file.get())) return kestro_window_set_current_directory(self, file.get());

  const KestroParent parent(self);
  glue::Error error;
  if (!kestro_file_launch(file.get(), self, error.out())) {
    kestro_dialogs_show_error(parent.get(), error.get(), _("Failed to launch \"%s\""),
                              kestro_file_get_display_name(file.get()));
  }
}

void kestro_window_open_new_window(KestroWindow* self) {
  const auto folder = self->state.current_directory;
  const auto first_visible = kestro_window_get_first_visible_file(self);
  GtkWidget* window = kestro_application_open_folder(kestro_application_get().get(), folder.get(),
                                                     gtk_widget_get_screen(GTK_WIDGET(self)));
  if (window) kestro_window_scroll_to_file(KESTRO_WINDOW(window), first_visible.get());
}

void kestro_window_leave_volume(KestroWindow* self, KestroVfsVolume* volume) {
  const KestroVfsPath* mount_point = kestro_vfs_volume_get_mount_point(volume);
  if (!mount_point || !self->state.current_directory) return;
  const KestroVfsPath* path = kestro_file_get_path(self->state.current_directory.get());
  if (kestro_vfs_path_equal(path, mount_point) || kestro_vfs_path_is_ancestor(path, mount_point))
    gtk_action_activate(kestro_window_get_action(self, "open-home"));
}
