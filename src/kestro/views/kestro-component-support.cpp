#include "kestro/views/kestro-component-support.h"

#include "glue/error.h"

void kestro_component_init_passive_slots(KestroComponentIface* iface) {
  iface->get_selected_files = [](KestroComponent*) -> const KestroSharedFileList& {
    static const KestroSharedFileList kNone;
    return kNone;
  };
  iface->set_selected_files = [](KestroComponent*, const KestroSharedFileList&) {};
  iface->get_ui_manager = [](KestroComponent*) -> GtkUIManager* { return nullptr; };
  iface->set_ui_manager = [](KestroComponent*, GtkUIManager*) {};
}

void KestroMergedUi::merge(GtkUIManager* manager, GtkActionGroup* actions, const char* definition) {
  auto next = glue::retain(manager);
  unmerge();
  if (!next) return;
  manager_ = std::move(next);
  actions_ = glue::retain(actions);
  gtk_ui_manager_insert_action_group(manager, actions, -1);
  glue::Error error;
  merge_id_ = gtk_ui_manager_add_ui_from_string(manager, definition, -1, error.out());
  if (error) g_error("Failed to merge %s menus: %s", gtk_action_group_get_name(actions), error.message());
}

void KestroMergedUi::unmerge() {
  if (!manager_) return;
  gtk_ui_manager_remove_ui(manager_.get(), merge_id_);
  gtk_ui_manager_remove_action_group(manager_.get(), actions_.get());
  manager_.reset();
  actions_.reset();
}
