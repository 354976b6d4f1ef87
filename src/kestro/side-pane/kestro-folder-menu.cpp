/*
 * Carries out the commands that folder menus share, and builds such menus. The free functions each
 * do one command for a widget and a folder or volume; KestroFolderMenu puts items on a GtkMenu
 * that call them. A caller constructs it for a place, adds items from top to bottom, since each is
 * appended, and then runs it. Commands that open a dialog or wait for a volume hold weak or strong
 * references across that time, because the widget may be gone afterwards.
 */
#include "kestro/side-pane/kestro-folder-menu.h"

#include "glue/glue.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"
#include "kestro/app/kestro-application.h"
#include "kestro/dialogs/kestro-create-dialog.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/dialogs/kestro-properties-dialog.h"
#include "kestro/model/kestro-gtk-extensions.h"
#include "kestro/views/kestro-clipboard-manager.h"
#include "kestro/views/kestro-provider-actions.h"

namespace {

// For a widget that is not in a window, gtk_widget_get_toplevel returns the topmost ancestor or
// the widget itself, hence the second test. The result is null then.
GtkWidget* window_of(GtkWidget* widget) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  return gtk_widget_is_toplevel(toplevel) ? toplevel : nullptr;
}

// `failure` is the error dialog's format, which takes the volume's name.
bool operate_volume(GtkWidget* widget, KestroVfsVolume* volume,
                    bool (*operation)(KestroVfsVolume*, GtkWidget*, GError**), const char* failure) {
  // The widget may be destroyed and the volume dropped by others while the operation runs. The
  // error dialog needs both afterwards: the volume for its name, and the widget as parent, which
  // is null if it has gone.
  const glue::Weak survivor(widget);
  const auto kept = glue::retain(volume);
  glue::Error error;
  if (operation(volume, window_of(widget), error.out())) return true;
  kestro_dialogs_show_error(survivor.get(), error.get(), failure, kestro_vfs_volume_get_name(volume));
  return false;
}

}  // namespace

bool kestro_folder_menu_mount(GtkWidget* widget, KestroVfsVolume* volume) {
  return kestro_vfs_volume_is_mounted(volume) ||
         operate_volume(widget, volume, kestro_vfs_volume_mount, _("Failed to mount \"%s\""));
}

// Nothing is created when the question is cancelled or when the widget is destroyed while it is
// open. The folder is retained, as its path is needed only after the answer.
void kestro_folder_menu_create_folder(GtkWidget* widget, KestroFile* folder,
                                      const std::function<GClosure*()>& new_files_closure) {
  const glue::Weak survivor(widget);
  const auto kept = glue::retain(folder);
  const auto type =
      kestro_vfs_mime_database_get_info(kestro_vfs_mime_database_get_default().get(), "inode/directory");
  const auto name = kestro_show_create_dialog(widget, type.get(), _("New Folder"), _("Create New Folder"));
  if (!name || !survivor) return;
  // The new path is the folder's path with the answer appended. new_files_closure is called only
  // here, so a cancelled dialog leaves no closure behind; an empty function passes null.
  kestro_application_mkdir(kestro_application_get().get(), widget,
                           {kestro_vfs_path_relative(kestro_file_get_path(folder), *name)},
                           new_files_closure ? new_files_closure() : nullptr);
}

bool kestro_folder_menu_can_paste(GtkWidget* widget) {
  return kestro_clipboard_manager_get_can_paste(
      kestro_clipboard_manager_get_for_display(gtk_widget_get_display(widget)).get());
}

void kestro_folder_menu_paste(GtkWidget* widget, KestroFile* folder) {
  const auto clipboard = kestro_clipboard_manager_get_for_display(gtk_widget_get_display(widget));
  kestro_clipboard_manager_paste_files(clipboard.get(), kestro_file_get_path(folder), widget, nullptr,
                                       KESTRO_PASTE_FILES);
}

// Folders inside the trash are trashed too, but only its root counts as the trash itself.
bool kestro_folder_menu_is_trash(KestroFile* folder) {
  return kestro_file_is_trashed(folder) && kestro_file_is_root(folder);
}

void kestro_folder_menu_empty_trash(GtkWidget* widget) {
  kestro_application_empty_trash(kestro_application_get().get(), widget);
}

// Does nothing for a widget outside a window, as the dialog needs one for its parent.
void kestro_folder_menu_show_properties(GtkWidget* widget, KestroFile* folder) {
  if (GtkWidget* window = window_of(widget)) kestro_show_properties_dialog(window, folder);
}

// Without an event the button is 0, which GTK takes to mean that no button press opened the menu.
void kestro_folder_menu_run(GtkWidget* widget, GtkWidget* menu, const GdkEventButton* event) {
  kestro_gtk_menu_run(GTK_MENU(menu), widget, nullptr, nullptr, event ? event->button : 0,
                      event ? event->time : gtk_get_current_event_time());
}

// A new menu has a floating reference and no parent to claim it, so menu_ sinks it and owns it.
KestroFolderMenu::KestroFolderMenu(GtkWidget* widget, KestroPlace place)
    : widget_(widget), place_(std::move(place)), menu_(glue::sink(gtk_menu_new())) {}

GtkWidget* KestroFolderMenu::add(const char* label, const char* stock_id, bool sensitive,
                                 std::function<void()> command) {
  GtkWidget* item = gtk_image_menu_item_new_with_mnemonic(label);
  if (stock_id)
    gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item),
                                  gtk_image_new_from_stock(stock_id, GTK_ICON_SIZE_MENU));
  gtk_widget_set_sensitive(item, sensitive);
  // The handler is tied to widget_ and not just to the item, so commands may capture the widget as
  // a bare pointer.
  glue::on(item, "activate", widget_, std::move(command));
  gtk_menu_shell_append(GTK_MENU_SHELL(menu_.get()), item);
  gtk_widget_show(item);
  return item;
}

void KestroFolderMenu::add_separator() {
  GtkWidget* item = gtk_separator_menu_item_new();
  gtk_menu_shell_append(GTK_MENU_SHELL(menu_.get()), item);
  gtk_widget_show(item);
}

void KestroFolderMenu::add_volume_items() {
  // Locals, so that [=] captures the two pointers and not this. The reference to the volume stays
  // in place_, so the menu object must outlive the choice of an item.
  GtkWidget* widget = widget_;
  KestroVfsVolume* volume = place_.volume.get();
  const bool mounted = kestro_vfs_volume_is_mounted(volume);
  add(_("_Mount Volume"), nullptr, !mounted, [=] { (void)kestro_folder_menu_mount(widget, volume); });
  // An ejectable volume offers Eject whether it is mounted or not. Others get Unmount instead,
  // which is greyed out exactly when Mount is not.
  if (kestro_vfs_volume_is_ejectable(volume)) {
    add(_("E_ject Volume"), nullptr, true,
        [=] { operate_volume(widget, volume, kestro_vfs_volume_eject, _("Failed to eject \"%s\"")); });
  } else {
    add(_("_Unmount Volume"), nullptr, mounted,
        [=] { operate_volume(widget, volume, kestro_vfs_volume_unmount, _("Failed to unmount \"%s\"")); });
  }
}

void KestroFolderMenu::add_volume_and_trash_items() {
  // The volume takes precedence: a place with both parts gets the volume's items and is not tested
  // for being the trash.
  if (place_.volume) {
    add_volume_items();
    add_separator();
  } else if (place_.file && kestro_folder_menu_is_trash(place_.file.get())) {
    // Greyed out when the trash reports a size of 0.
    add(_("_Empty Trash"), nullptr, kestro_file_get_size(place_.file.get()) > 0,
        [widget = widget_] { kestro_folder_menu_empty_trash(widget); });
    add_separator();
  }
}

void KestroFolderMenu::add_extension_items() {
  // A bookmark may have come to name a file, which has no folder actions.
  if (!place_.file || kestro_file_is_trashed(place_.file.get()) ||
      !kestro_file_is_directory(place_.file.get()))
    return;
  kestro_provider_actions_append(menu_.get(), kestro_provider_actions_for_folder(widget_, place_.file.get()));
}

void KestroFolderMenu::run(const GdkEventButton* event) {
  kestro_folder_menu_run(widget_, menu_.get(), event);
}
