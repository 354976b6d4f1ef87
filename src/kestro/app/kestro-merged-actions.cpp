/*
 * Adds generated actions and menu items to a GTK UI manager and takes them out again as one batch.
 * reset() has to come first, as it sets the manager and group that the adding methods use; clear()
 * drops both.
 */
#include "kestro/app/kestro-merged-actions.h"

#include "qel/qel-string.h"

// Clears first, while the old manager and group are still known, since the old items have to be
// removed from those.
void KestroMergedActions::reset(GtkUIManager* ui_manager, GtkActionGroup* group) {
  clear();
  ui_manager_ = glue::retain(ui_manager);
  group_ = glue::retain(group);
}

void KestroMergedActions::clear() {
  if (merge_id_) gtk_ui_manager_remove_ui(ui_manager_.get(), std::exchange(merge_id_, 0));
  for (const auto& action : std::exchange(actions_, {}))
    gtk_action_group_remove_action(group_.get(), action.get());
  ui_manager_.reset();
  group_.reset();
}

void KestroMergedActions::add_action(GtkAction* action, const char* accelerator) {
  gtk_action_group_add_action_with_accel(group_.get(), action, accelerator);
  actions_.push_back(glue::retain(action));
}

void KestroMergedActions::add_item(const std::string& path, GtkAction* action) {
  const char* name = gtk_action_get_name(action);
  gtk_ui_manager_add_ui(ui_manager_.get(), merge_id(), path.c_str(), name, name, GTK_UI_MANAGER_MENUITEM,
                        FALSE);
}

void KestroMergedActions::add_separator(const std::string& path) {
  gtk_ui_manager_add_ui(ui_manager_.get(), merge_id(), path.c_str(), "separator", nullptr,
                        GTK_UI_MANAGER_SEPARATOR, FALSE);
}

// Made at the first item, so a batch without items leaves no id to remove.
guint KestroMergedActions::merge_id() {
  if (!merge_id_) merge_id_ = gtk_ui_manager_new_merge_id(ui_manager_.get());
  return merge_id_;
}

// "my_tool" becomes "my__tool", which GTK shows as "my_tool".
std::string kestro_escape_mnemonics(const char* name) {
  return qel_str_replace(name, "_", "__");
}
