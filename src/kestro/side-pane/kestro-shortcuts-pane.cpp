/*
 * Puts the shortcuts list in a scrolled window and joins it to the navigator, component and
 * side-pane interfaces. Activating a row asks the navigator for a directory change, and a
 * directory set on the navigator selects its row in the list. The files set through the component
 * interface decide whether the send-to entry shows, how it reads and whether it is sensitive. Rows
 * entering or leaving the shared model cause the same decision again, because it depends on which
 * folders already have a row.
 */
#include "kestro/side-pane/kestro-shortcuts-pane.h"

#include <algorithm>

#include "glue/actions.h"
#include "glue/glue.h"
#include "kestro/model/kestro-stock.h"
#include "kestro/side-pane/kestro-shortcuts-model.h"
#include "kestro/side-pane/kestro-shortcuts-view.h"
#include "kestro/side-pane/kestro-side-pane.h"

struct KestroShortcutsPane {
  GtkScrolledWindow parent;
  struct State {
    glue::Ref<KestroFile> current_directory;
    KestroSharedFileList selected_files;
    glue::Ref<KestroShortcutsModel> model;
    glue::Ref<GtkActionGroup> actions;
    GtkAction* send_to = nullptr;
    KestroMergedUi ui;
    // Filled late in init and tested before use in set_current_directory, which destroy also
    // reaches.
    glue::Weak<KestroShortcutsView> view;
  } state;
};

namespace {

using Pane = KestroShortcutsPane;

constexpr const char* kUi = R"(<ui>
  <menubar name="main-menu">
    <menu action="file-menu">
      <menu action="sendto-menu">
        <placeholder name="placeholder-sendto-sidepane"><menuitem action="sendto-shortcuts"/></placeholder>
      </menu>
    </menu>
  </menubar>
  <popup action="file-context-menu">
    <menu action="sendto-menu">
      <placeholder name="placeholder-sendto-sidepane"><menuitem action="sendto-shortcuts"/></placeholder>
    </menu>
  </popup>
</ui>)";

// A null directory is valid: the view then clears its selection, and null is stored.
void set_current_directory(Pane* self, KestroFile* directory) {
  if (self->state.view) kestro_shortcuts_view_select_by_file(self->state.view.get(), directory);
  kestro_navigator_store_directory(self, directory);
}

void update_send_to(Pane* self) {
  const auto& s = self->state;
  const auto& files = s.selected_files;
  const auto is_folder = [](const auto& file) { return kestro_file_is_directory(file.get()); };
  const auto has_row = [&s](const auto& file) {
    GtkTreeIter iter;
    return kestro_shortcuts_model_iter_for_file(s.model.get(), file.get(), &iter);
  };

  // The emptiness test is needed because all_of is true for an empty list. A folder selected
  // together with a plain file hides the entry.
  const bool visible = !files.empty() && std::all_of(files.begin(), files.end(), is_folder);
  if (visible) {
    // The count chooses between singular and plural. The entry is insensitive only when every
    // selected folder has a row: with two folders of which one is bookmarked, it can still be
    // used.
    g_object_set(s.send_to, "label",
                 g_dngettext(GETTEXT_PACKAGE, "Side Pane (Create Shortcut)", "Side Pane (Create Shortcuts)",
                             files.size()),
                 "tooltip",
                 g_dngettext(GETTEXT_PACKAGE, "Add the selected folder to the shortcuts side pane",
                             "Add the selected folders to the shortcuts side pane", files.size()),
                 "sensitive", !std::all_of(files.begin(), files.end(), has_row), nullptr);
  }
  gtk_action_set_visible(s.send_to, visible);
}

void bookmark_selected_folders(Pane* self) {
  const auto& s = self->state;
  for (const auto& folder : KestroFileList(s.selected_files)) {
    // Counted again for each folder, as the previous add may have lengthened the list. With 5 rows
    // the first folder goes to index 5 and, once that row exists, the second to 6.
    const int end = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(s.model.get()), nullptr);
    kestro_shortcuts_model_add(s.model.get(), glue::own(gtk_tree_path_new_from_indices(end, -1)).get(),
                               folder.get());
  }
}

void component_init(KestroComponentIface* iface) {
  iface->get_selected_files = [](KestroComponent* component) -> const KestroSharedFileList& {
    return KESTRO_SHORTCUTS_PANE(component)->state.selected_files;
  };
  iface->set_selected_files = [](KestroComponent* component, const KestroSharedFileList& files) {
    KESTRO_SHORTCUTS_PANE(component)->state.selected_files = files;
    // The new list must be stored before this call, which reads it, and before the notification,
    // so that listeners find the entry up to date.
    update_send_to(KESTRO_SHORTCUTS_PANE(component));
    g_object_notify(G_OBJECT(component), "selected-files");
  };
  kestro_component_init_ui_slots<Pane, &kUi>(iface);
}

void side_pane_init(KestroSidePaneIface* iface) {
  // Hidden files have no meaning for this list: the getter answers false and the setter ignores
  // its value.
  iface->get_show_hidden = [](KestroSidePane*) { return false; };
  iface->set_show_hidden = [](KestroSidePane*, bool) {};
}

}  // namespace

GLUE_DEFINE_TYPE(KestroShortcutsPane, kestro_shortcuts_pane, GTK_TYPE_SCROLLED_WINDOW,
                 {KESTRO_TYPE_NAVIGATOR, kestro_navigator_init_slots<Pane, set_current_directory>},
                 {KESTRO_TYPE_COMPONENT, component_init}, {KESTRO_TYPE_SIDE_PANE, side_pane_init})

static void kestro_shortcuts_pane_class_init(KestroShortcutsPaneClass* klass) {
  GTK_OBJECT_CLASS(klass)->destroy = [](GtkObject* object) {
    // GTK may run destroy more than once, so this must bear repeating. The properties are cleared
    // through their ordinary setters, while the parent class has not yet torn down the widget.
    g_object_set(object, "current-directory", nullptr, "selected-files", nullptr, "ui-manager", nullptr,
                 nullptr);
    GTK_OBJECT_CLASS(kestro_shortcuts_pane_parent_class)->destroy(object);
  };
  glue::install_properties(klass, kestro_side_pane_properties<Pane>());
}

static void kestro_shortcuts_pane_init(KestroShortcutsPane* self) {
  auto& s = self->state;
  // The view takes the same default model, so a folder added here appears there without further
  // work.
  s.model = kestro_shortcuts_model_get_default();
  s.actions = glue::new_action_group("KestroShortcutsPane");
  s.send_to = glue::add_action(s.actions.get(), self,
                               glue::Action<Pane>{.name = "sendto-shortcuts",
                                                  .stock_id = KESTRO_STOCK_SHORTCUTS,
                                                  .label = "",
                                                  .activate = bookmark_selected_folders});
  // Nothing is selected yet, so this hides the entry. Label and tooltip are written only by a call
  // that shows it.
  update_send_to(self);
  for (const char* signal : {"row-inserted", "row-deleted"})
    glue::on(s.model.get(), signal, self, [self] { update_send_to(self); });

  GtkWidget* view = kestro_shortcuts_view_new();
  s.view.reset(KESTRO_SHORTCUTS_VIEW(view));
  kestro_side_pane_set_view(KESTRO_SIDE_PANE(self), view, GTK_POLICY_NEVER);
  glue::on(view, "shortcut-activated", self,
           [self](KestroFile* folder) { kestro_navigator_change_directory(KESTRO_NAVIGATOR(self), folder); });
}
