// Action groups from tables whose callbacks are typed.
#pragma once

#include "glue/connection.h"

namespace glue {

// Mark label and tooltip with N_(): they are translated when the action is made. As in GTK, a null
// accelerator means the stock item's and "" means none.
template <typename Self>
struct Action {
  const char* name = nullptr;
  const char* stock_id = nullptr;
  const char* label = nullptr;
  const char* accelerator = nullptr;
  const char* tooltip = nullptr;
  void (*activate)(Self*) = nullptr;
};

template <typename Self>
struct ToggleAction {
  const char* name = nullptr;
  const char* stock_id = nullptr;
  const char* label = nullptr;
  const char* accelerator = nullptr;
  const char* tooltip = nullptr;
  void (*toggled)(Self*, bool active) = nullptr;
  bool active = false;
};

// An empty group that translates in the program's text domain.
[[nodiscard]] inline Ref<GtkActionGroup> new_action_group(const char* name) {
  auto group = adopt(gtk_action_group_new(name));
  gtk_action_group_set_translation_domain(group.get(), GETTEXT_PACKAGE);
  return group;
}

// The callback is not called once `self` is disposed, and `self` stays allocated while it runs.
template <typename Self>
GtkAction* add_action(GtkActionGroup* group, Self* self, const Action<Self>& row) {
  const GtkActionEntry entry{row.name, row.stock_id, row.label, row.accelerator, row.tooltip, nullptr};
  gtk_action_group_add_actions(group, &entry, 1, nullptr);
  GtkAction* action = gtk_action_group_get_action(group, row.name);
  if (row.activate) on(action, "activate", self, [self, activate = row.activate] { activate(self); });
  return action;
}

template <typename Self>
GtkAction* add_action(GtkActionGroup* group, Self* self, const ToggleAction<Self>& row) {
  const GtkToggleActionEntry entry{row.name,    row.stock_id, row.label, row.accelerator,
                                   row.tooltip, nullptr,      row.active};
  gtk_action_group_add_toggle_actions(group, &entry, 1, nullptr);
  GtkAction* action = gtk_action_group_get_action(group, row.name);
  if (row.toggled) {
    on(action, "toggled", self, [self, action, toggled = row.toggled] {
      toggled(self, gtk_toggle_action_get_active(GTK_TOGGLE_ACTION(action)));
    });
  }
  return action;
}

template <typename Self, typename Table>
void add_actions(GtkActionGroup* group, Self* self, const Table& table) {
  for (const auto& row : table) add_action(group, self, row);
}

}  // namespace glue
