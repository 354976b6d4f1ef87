// Menu items that are generated at run time, and that leave again together with their actions.
#pragma once

#include <string>
#include <vector>

#include "glue/ref.h"

class KestroMergedActions {
 public:
  KestroMergedActions() = default;
  KestroMergedActions(const KestroMergedActions&) = delete;
  KestroMergedActions& operator=(const KestroMergedActions&) = delete;
  ~KestroMergedActions() { clear(); }

  // Removes what was merged, and says where the next items go. The group must belong to the manager.
  void reset(GtkUIManager* ui_manager, GtkActionGroup* group);
  void clear();

  // Puts an action into the group. As in GTK, a null accelerator is the stock item's.
  void add_action(GtkAction* action, const char* accelerator = nullptr);

  // These append to the menu or placeholder of a UI path.
  void add_item(const std::string& path, GtkAction* action);
  void add_separator(const std::string& path);

 private:
  guint merge_id();

  glue::Ref<GtkUIManager> ui_manager_;
  glue::Ref<GtkActionGroup> group_;
  std::vector<glue::Ref<GtkAction>> actions_;
  guint merge_id_ = 0;
};

// A name as the label of a menu item, in which a single underscore would mark a mnemonic.
std::string kestro_escape_mnemonics(const char* name);
