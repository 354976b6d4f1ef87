#include "kestro/views/kestro-dnd.h"

#include <algorithm>

#include "glue/glue.h"
#include "kestro/app/kestro-application.h"
#include "kestro/app/kestro-file-launch.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/model/kestro-gtk-extensions.h"
#include "kestro/views/kestro-provider-actions.h"
#include "qel/qel-icon-names.h"

namespace {

struct Operation {
  GdkDragAction action;
  const char* label;
  const char* icon;
  decltype(kestro_application_copy_into)* start;
};

const Operation kOperations[] = {
    {GDK_ACTION_COPY, N_("_Copy here"), "stock_folder-copy", kestro_application_copy_into},
    {GDK_ACTION_MOVE, N_("_Move here"), "stock_folder-move", kestro_application_move_into},
    {GDK_ACTION_LINK, N_("_Link here"), nullptr, kestro_application_link_into},
};

GtkWidget* new_menu_item(const Operation& operation, GtkIconTheme* theme) {
  GtkWidget* item = gtk_image_menu_item_new_with_mnemonic(_(operation.label));
  g_object_set_data(G_OBJECT(item), "dnd-action", GUINT_TO_POINTER(operation.action));
  if (operation.icon) {
    gtk_image_menu_item_set_image(
        GTK_IMAGE_MENU_ITEM(item),
        gtk_image_new_from_icon_name(qel_icon_name_resolve(theme, operation.icon), GTK_ICON_SIZE_MENU));
  }
  return item;
}

// Extensions are asked only about files that the program knows, and get them last first.
KestroActionList extension_actions(GtkWidget* widget, KestroFile* folder, const KestroVfsPathList& paths) {
  KestroFileList files;
  for (const auto& path : paths) {
    KestroFile* file = kestro_file_cache_lookup(path.get());
    if (!file) return {};
    files.push_back(glue::retain(file));
  }
  std::reverse(files.begin(), files.end());
  return files.empty() ? KestroActionList() : kestro_provider_actions_for_drop(widget, folder, files);
}

bool execute(GtkWidget* widget, KestroFile* program, const KestroVfsPathList& arguments) {
  glue::Error error;
  if (kestro_file_launch_program(program, widget, arguments, error.out())) return true;
  kestro_dialogs_show_error(widget, error.get(), _("Failed to execute file \"%s\""),
                            kestro_file_get_display_name(program));
  return false;
}

}  // namespace

GdkDragAction kestro_dnd_ask(GtkWidget* widget, KestroFile* folder, const KestroVfsPathList& paths,
                             guint32 time, GdkDragAction actions) {
  const auto menu = glue::sink(gtk_menu_new());
  GtkMenuShell* shell = GTK_MENU_SHELL(menu.get());
  GtkIconTheme* theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget));

  GdkDragAction chosen{};
  for (const Operation& operation : kOperations) {
    if (!(actions & operation.action)) continue;
    GtkWidget* item = new_menu_item(operation, theme);
    glue::on(item, "activate", [&chosen, &operation] { chosen = operation.action; });
    gtk_menu_shell_append(shell, item);
  }
  gtk_menu_shell_append(shell, gtk_separator_menu_item_new());
  kestro_provider_actions_append(menu.get(), extension_actions(widget, folder, paths));
  gtk_menu_shell_append(shell, gtk_image_menu_item_new_from_stock(GTK_STOCK_CANCEL, nullptr));

  gtk_widget_show_all(menu.get());
  kestro_gtk_menu_run(GTK_MENU(menu.get()), widget, nullptr, nullptr, 3, time);
  gtk_widget_destroy(menu.get());
  return chosen;
}

bool kestro_dnd_perform(GtkWidget* widget, KestroFile* target, const KestroVfsPathList& paths,
                        GdkDragAction action, GClosure* new_files_closure) {
  if (!kestro_file_is_directory(target))
    return kestro_file_is_executable(target) && execute(widget, target, paths);

  for (const Operation& operation : kOperations) {
    if (operation.action != action) continue;
    operation.start(kestro_application_get().get(), widget, paths, kestro_file_get_path(target),
                    new_files_closure);
    return true;
  }
  return false;
}

void kestro_dnd_set_uri_list(GtkSelectionData* data, const KestroVfsPathList& paths) {
  kestro_selection_data_set_bytes(data, kestro_vfs_path_list_to_string(paths));
}

void kestro_selection_data_set_bytes(GtkSelectionData* data, std::string_view bytes) {
  gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                         reinterpret_cast<const guchar*>(bytes.data()), static_cast<int>(bytes.size()));
}

std::string_view kestro_selection_data_get_text(GtkSelectionData* data) {
  const int length = gtk_selection_data_get_length(data);
  if (length <= 0 || gtk_selection_data_get_format(data) != 8) return "";
  const std::string_view bytes(reinterpret_cast<const char*>(gtk_selection_data_get_data(data)), length);
  return bytes.substr(0, bytes.find('\0'));
}
