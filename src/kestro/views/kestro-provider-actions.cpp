#include "kestro/views/kestro-provider-actions.h"

#include "glue/glue.h"
#include "kestrox/kestrox-cxx.h"

namespace {

KestroActionList gather(GtkWidget* widget,
                        const std::function<GList*(KestroxMenuProvider*, GtkWidget* window)>& ask) {
  KestroActionList actions;
  GtkWidget* window = gtk_widget_get_toplevel(widget);
  if (!gtk_widget_is_toplevel(window)) return actions;
  for (const auto& provider : kestrox_providers<KestroxMenuProvider>(KESTROX_TYPE_MENU_PROVIDER))
    for (auto& action : glue::adopt_list<GtkAction>(ask(provider.get(), window)))
      actions.push_back(std::move(action));
  return actions;
}

}  // namespace

KestroActionList kestro_provider_actions_for_files(GtkWidget* widget, const KestroFileList& files) {
  const auto list = glue::lend_list(files);
  return gather(widget, [&](KestroxMenuProvider* provider, GtkWidget* window) {
    return kestrox_menu_provider_get_file_actions(provider, window, list.get());
  });
}

KestroActionList kestro_provider_actions_for_folder(GtkWidget* widget, KestroFile* folder) {
  return gather(widget, [&](KestroxMenuProvider* provider, GtkWidget* window) {
    return kestrox_menu_provider_get_folder_actions(provider, window, KESTROX_FILE_INFO(folder));
  });
}

KestroActionList kestro_provider_actions_for_drop(GtkWidget* widget, KestroFile* folder,
                                                  const KestroFileList& files) {
  const auto list = glue::lend_list(files);
  return gather(widget, [&](KestroxMenuProvider* provider, GtkWidget* window) {
    return kestrox_menu_provider_get_dnd_actions(provider, window, KESTROX_FILE_INFO(folder), list.get());
  });
}

void kestro_provider_actions_append(GtkWidget* menu, const KestroActionList& actions) {
  if (actions.empty()) return;
  const auto append = [menu](GtkWidget* item) {
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    gtk_widget_show(item);
  };
  for (const auto& action : actions) append(gtk_action_create_menu_item(action.get()));
  append(gtk_separator_menu_item_new());
}
