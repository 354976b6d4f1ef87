// The list of the bulk renamer, its selection, its context menu and the actions that work on it.
#include "glue/actions.h"
#include "kestro/app/kestro-merged-actions.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/dialogs/kestro-properties-dialog.h"
#include "kestro/model/kestro-gtk-extensions.h"
#include "kestro/model/kestro-icon-renderer.h"
#include "kestro/renamer/kestro-renamer-dialog-private.h"
#include "kestro/views/kestro-component.h"
#include "qel/qel-layout.h"

namespace {

// The menu bar is never shown; the launcher expects one to merge into.
constexpr const char* kUi = R"(<ui>
  <toolbar name="toolbar">
    <toolitem action="add-files"/>
    <toolitem action="remove-files"/>
    <separator/>
    <toolitem action="clear"/>
    <separator expand="true"/>
    <toolitem action="about"/>
  </toolbar>
  <menubar name="main-menu">
    <menu action="file-menu">
      <placeholder name="placeholder-launcher"/>
      <separator/>
      <menu action="sendto-menu"><placeholder name="placeholder-sendto-actions"/></menu>
    </menu>
  </menubar>
  <popup action="file-context-menu">
    <placeholder name="placeholder-launcher"/>
    <separator/>
    <menu action="sendto-menu"><placeholder name="placeholder-sendto-actions"/></menu>
    <separator/>
    <placeholder name="placeholder-renamer-actions"/>
    <separator/>
    <menuitem action="add-files"/>
    <menuitem action="remove-files"/>
    <separator/>
    <menuitem action="properties"/>
  </popup>
</ui>)";

// Reads the selection anew into selected_files, adapts the two actions that depend on it and then
// announces the property, which passes the files on to the launcher. The order matters, because
// listeners read selected_files during the notification. Clearing selection_update ends the
// deferral, so a later change is read at once again.
void update_selection(KestroRenamerDialog* self) {
  auto& s = self->state;
  s.selection_update.reset();
  s.selected_files.clear();
  for (const int row : kestro_renamer_dialog_get_selected_rows(self)) {
    GtkTreeModel* model = GTK_TREE_MODEL(s.model.get());
    GtkTreeIter iter;
    if (!gtk_tree_model_iter_nth_child(model, &iter, nullptr, row)) continue;
    s.selected_files.push_back(
        glue::retain(glue::get_cell<KestroFile*>(model, &iter, KESTRO_RENAMER_MODEL_COLUMN_FILE)));
  }

  const size_t count = s.selected_files.size();
  // The action table gives remove-files no label or tooltip; both come from here, and ngettext
  // picks the form by the count. With nothing selected the action is greyed out.
  g_object_set(gtk_action_group_get_action(s.actions.get(), "remove-files"), "label",
               ngettext("Remove File", "Remove Files", count), "tooltip",
               ngettext("Remove the selected file from the list of files to be renamed",
                        "Remove the selected files from the list of files to be renamed", count),
               "sensitive", count > 0, nullptr);
  kestro_gtk_action_group_set_action_sensitive(s.actions.get(), "properties", count == 1);
  g_object_notify(G_OBJECT(self), "selected-files");
}

GtkFileFilter* add_filter(GtkFileChooser* chooser, const char* name) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, name);
  gtk_file_chooser_add_filter(chooser, filter);
  return filter;
}

// Runs a file chooser and adds what was picked. Only an accepted dialog changes anything: the
// files go into the model, and the folder last shown becomes current-directory, where the next
// chooser opens.
void action_add_files(KestroRenamerDialog* self) {
  auto& s = self->state;
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      _("Select files to rename"), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, GTK_STOCK_CANCEL,
      GTK_RESPONSE_CANCEL, GTK_STOCK_OPEN, GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_select_multiple(chooser, TRUE);
  gtk_file_filter_add_pattern(add_filter(chooser, _("All Files")), "*");
  gtk_file_filter_add_mime_type(add_filter(chooser, _("Audio Files")), "audio/*");
  gtk_file_filter_add_pixbuf_formats(add_filter(chooser, _("Image Files")));
  gtk_file_filter_add_mime_type(add_filter(chooser, _("Video Files")), "video/*");
  // The chooser keeps its own starting folder when no directory is known or the known one lies in
  // the trash.
  if (s.current_directory && !kestro_file_is_trashed(s.current_directory.get()))
    gtk_file_chooser_set_current_folder_uri(chooser, kestro_file_dup_uri(s.current_directory.get()).c_str());

  const KestroDialogRun run(dialog, self);
  if (run.response() != GTK_RESPONSE_ACCEPT) return;
  for (const auto& uri : glue::own_list<char>(gtk_file_chooser_get_uris(chooser))) {
    if (const auto file = kestro_file_get_for_uri(uri.get(), nullptr))
      kestro_renamer_model_insert(s.model.get(), file.get(), -1);
  }
  if (const auto folder = glue::own(gtk_file_chooser_get_current_folder_uri(chooser)))
    g_object_set(self, "current-directory", kestro_file_get_for_uri(folder.get(), nullptr).get(), nullptr);
}

void action_remove_files(KestroRenamerDialog* self) {
  // The row numbers are a copy, so the selection changes that the removals cause do not disturb
  // the loop. With rows 1, 3 and 4 selected, 4 goes first, then 3, then 1.
  std::vector<int> rows = kestro_renamer_dialog_get_selected_rows(self);
  // From the back, so that the other numbers stay true.
  for (; !rows.empty(); rows.pop_back()) kestro_renamer_model_remove(self->state.model.get(), rows.back());
}

void action_clear(KestroRenamerDialog* self) {
  kestro_renamer_model_clear(self->state.model.get());
}

void action_about(KestroRenamerDialog* self) {
  kestro_dialogs_show_about(
      self, _("Bulk Rename"), "%s",
      _("Kestro Bulk Rename is a powerful and extensible\ntool to rename multiple files at once."));
}

void action_properties(KestroRenamerDialog* self) {
  const KestroFileList& files = self->state.selected_files;
  if (files.size() != 1) return;
  GtkWidget* dialog = kestro_properties_dialog_new();
  kestro_dialogs_set_parent(dialog, self);
  kestro_properties_dialog_set_file(KESTRO_PROPERTIES_DIALOG(dialog), files.front().get());
  gtk_widget_show(dialog);
}

// The first three entries carry no handler: they stand for menus in kUi. The names must match the
// action attributes there, and update_selection looks up remove-files and properties by name.
constexpr glue::Action<KestroRenamerDialog> kActions[] = {
    {"file-menu", nullptr, N_("_File")},
    {"sendto-menu", nullptr, N_("_Send To")},
    {"file-context-menu", nullptr, N_("File Context Menu")},
    {"add-files", GTK_STOCK_ADD, N_("_Add Files..."), "",
     N_("Include additional files in the list of files to be renamed"), action_add_files},
    {"remove-files", GTK_STOCK_REMOVE, nullptr, "", nullptr, action_remove_files},
    {"clear", GTK_STOCK_CLEAR, N_("Clear"), "", N_("Clear the file list below"), action_clear},
    {"about", GTK_STOCK_ABOUT, N_("_About"), "", N_("Display information about Kestro Bulk Rename"),
     action_about},
    {"properties", GTK_STOCK_PROPERTIES, N_("_Properties..."), "<alt>Return",
     N_("View the properties of the selected file"), action_properties},
};

// Shows the menu with the current renamer's own actions in it. They live in a group made for this
// one popup, are merged under the placeholder before the menu runs and are taken out afterwards,
// so the next popup starts without them and asks the renamer again.
void show_context_menu(KestroRenamerDialog* self, guint button, guint32 time) {
  auto& s = self->state;
  GtkUIManager* ui_manager = s.ui_manager.get();
  const auto group = glue::new_action_group("kestro-renamer-dialog-renamer-actions");
  gtk_ui_manager_insert_action_group(ui_manager, group.get(), -1);
  KestroMergedActions merged;
  merged.reset(ui_manager, group.get());
  if (KestroxRenamer* renamer = kestro_renamer_model_get_renamer(s.model.get())) {
    GList* actions =
        kestrox_renamer_get_actions(renamer, GTK_WINDOW(self), glue::lend_list(s.selected_files).get());
    for (const auto& action : glue::adopt_list<GtkAction>(actions)) {
      merged.add_action(action.get());
      merged.add_item("/file-context-menu/placeholder-renamer-actions", action.get());
    }
  }

  kestro_gtk_menu_run(GTK_MENU(gtk_ui_manager_get_widget(ui_manager, "/file-context-menu")), self, nullptr,
                      nullptr, button, time);
  // The merged items refer to actions of the group, so they go before the group does.
  merged.clear();
  gtk_ui_manager_remove_action_group(ui_manager, group.get());
}

// Sees a press before the tree view does, settles the selection and opens the menu on button 3.
// Returning false leaves the press to the view's own handler, which selects rows for the other
// buttons; true keeps that handler from changing the selection after the menu.
bool on_button_press(KestroRenamerDialog* self, GdkEventButton* event) {
  GtkTreeView* view = self->state.tree_view;
  // Double clicks arrive as a further event type and pass through. The bin window holds the rows
  // without the headers, and the path lookup expects its coordinates.
  if (event->type != GDK_BUTTON_PRESS || event->window != gtk_tree_view_get_bin_window(view)) return false;
  GtkTreePath* found = nullptr;
  gtk_tree_view_get_path_at_pos(view, static_cast<int>(event->x), static_cast<int>(event->y), &found, nullptr,
                                nullptr, nullptr);
  const auto path = glue::own(found);

  GtkTreeSelection* selection = gtk_tree_view_get_selection(view);
  // A plain click on empty space clears the selection, while one with Ctrl or Shift held keeps it.
  if (!path && (event->state & gtk_accelerator_get_default_mod_mask()) == 0)
    gtk_tree_selection_unselect_all(selection);
  if (event->button != 3) return false;
  // A press on a selected row keeps the whole selection, so the menu acts on all of it. With rows
  // 1 to 3 selected, a press on 5 leaves just 5, and with Ctrl held gives 1, 2, 3 and 5.
  if (path && !gtk_tree_selection_path_is_selected(selection, path.get())) {
    if (!(event->state & GDK_CONTROL_MASK)) gtk_tree_selection_unselect_all(selection);
    gtk_tree_selection_select_path(selection, path.get());
  }
  show_context_menu(self, event->button, event->time);
  return true;
}

// The fixed sizing is required: the view runs in fixed-height mode, which accepts no other kind of
// column.
GtkTreeViewColumn* append_column(GtkTreeView* view, const char* title, int min_width) {
  auto* column =
      glue::create<GtkTreeViewColumn>(GTK_TYPE_TREE_VIEW_COLUMN, "title", title, "min-width", min_width,
                                      "resizable", TRUE, "sizing", GTK_TREE_VIEW_COLUMN_FIXED);
  gtk_tree_view_append_column(view, column);
  return column;
}

GtkCellRenderer* pack_text(GtkTreeViewColumn* column, int model_column) {
  auto* text = glue::create<GtkCellRenderer>(GTK_TYPE_CELL_RENDERER_TEXT, "ellipsize", PANGO_ELLIPSIZE_END);
  gtk_tree_view_column_pack_start(column, text, TRUE);
  gtk_tree_view_column_add_attribute(column, text, "text", model_column);
  return text;
}

void build_columns(GtkTreeView* view) {
  GtkTreeViewColumn* old_name = append_column(view, _("Name"), 100);
  g_object_set(old_name, "spacing", 2, "fixed-width", 250, nullptr);
  GtkCellRenderer* icon = kestro_icon_renderer_new();
  g_object_set(icon, "size", KESTRO_ICON_SIZE_SMALLEST, nullptr);
  gtk_tree_view_column_pack_start(old_name, icon, FALSE);
  gtk_tree_view_column_add_attribute(old_name, icon, "file", KESTRO_RENAMER_MODEL_COLUMN_FILE);
  pack_text(old_name, KESTRO_RENAMER_MODEL_COLUMN_OLDNAME);

  GtkTreeViewColumn* new_name = append_column(view, _("New Name"), 75);
  GtkCellRenderer* text = pack_text(new_name, KESTRO_RENAMER_MODEL_COLUMN_NEWNAME);
  // The colour is set once and stays with the renderer; each row merely switches it on or off
  // through foreground-set.
  g_object_set(text, "foreground", "Red", nullptr);
  gtk_tree_view_column_add_attribute(new_name, text, "foreground-set", KESTRO_RENAMER_MODEL_COLUMN_CONFLICT);
  // Clearing "weight-set" forgets the weight too, so a row after a plain one would not be bold again.
  gtk_tree_view_column_set_cell_data_func(
      new_name, text,
      [](GtkTreeViewColumn*, GtkCellRenderer* cell, GtkTreeModel* model, GtkTreeIter* row, gpointer) {
        const bool clash = glue::get_cell<bool>(model, row, KESTRO_RENAMER_MODEL_COLUMN_CONFLICT);
        // The order counts. Setting weight also switches weight-set on, so the row's own value has
        // to come last; the other way round each name would be bold.
        g_object_set(cell, "weight", PANGO_WEIGHT_SEMIBOLD, "weight-set", clash, nullptr);
      },
      nullptr, nullptr);
}

}  // namespace

// Has to run before the body is built: the toolbar is looked up in this UI manager, and
// update_selection, first called by kestro_renamer_dialog_build_list, needs the action group.
void kestro_renamer_dialog_build_actions(KestroRenamerDialog* self) {
  auto& s = self->state;
  s.actions = glue::new_action_group("KestroRenamerDialog");
  glue::add_actions(s.actions.get(), self, kActions);
  s.ui_manager = glue::adopt(gtk_ui_manager_new());
  gtk_ui_manager_insert_action_group(s.ui_manager.get(), s.actions.get(), 0);
  gtk_ui_manager_add_ui_from_string(s.ui_manager.get(), kUi, -1, nullptr);
  // Lets shortcuts such as Alt+Return work from the window without the menu being open.
  gtk_window_add_accel_group(GTK_WINDOW(self), gtk_ui_manager_get_accel_group(s.ui_manager.get()));

  s.launcher = kestro_launcher_new(true, nullptr);
  kestro_launcher_set_widget(s.launcher.get(), GTK_WIDGET(self));
  kestro_component_set_ui_manager(KESTRO_COMPONENT(s.launcher.get()), s.ui_manager.get());
  // Keeps the launcher's actions on the selected files. It is connected before the list is built,
  // so the launcher hears of the first, empty selection too.
  glue::on(self, "notify::selected-files", [self] {
    kestro_component_set_selected_files(KESTRO_COMPONENT(self->state.launcher.get()),
                                        self->state.selected_files);
  });
}

GtkWidget* kestro_renamer_dialog_build_list(KestroRenamerDialog* self) {
  auto& s = self->state;
  // Each selected row that goes changes the selection; reading it once spares quadratic work. This handler
  // must come before the view's own.
  glue::on(s.model.get(), "row-deleted", self, [self] {
    // The first deleted row schedules one reading, and while that is pending the selection's
    // changed handler below does nothing. Removing 50 selected rows thus reads the selection once
    // instead of up to 50 times.
    auto& pending = self->state.selection_update;
    if (!pending) pending = glue::idle(G_PRIORITY_HIGH, [self] { update_selection(self); });
  });

  GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(s.model.get()));
  s.tree_view = GTK_TREE_VIEW(view);
  build_columns(s.tree_view);
  g_object_set(view, "search-column", KESTRO_RENAMER_MODEL_COLUMN_OLDNAME, "enable-search", TRUE,
               "fixed-height-mode", TRUE, "rules-hint", TRUE, nullptr);

  glue::on(view, "button-press-event", self,
           [self](GdkEventButton* event) { return on_button_press(self, event); });
  glue::on(view, "popup-menu", self, [self] {
    show_context_menu(self, 0, gtk_get_current_event_time());
    return true;
  });
  // The action "open" is not in kActions. It is looked up by name in the UI manager, which the
  // dialog shares with the launcher.
  glue::on(view, "row-activated", self, [self] {
    gtk_action_activate(kestro_gtk_ui_manager_get_action_by_name(self->state.ui_manager.get(), "open"));
  });

  GtkTreeSelection* selection = gtk_tree_view_get_selection(s.tree_view);
  gtk_tree_selection_set_mode(selection, GTK_SELECTION_MULTIPLE);
  glue::on(selection, "changed", self, [self] {
    if (!self->state.selection_update) update_selection(self);
  });
  // Sets the first labels and sensitivity, as no changed signal has come yet.
  update_selection(self);

  GtkWidget* scrolled = qel_layout_scrolled(view);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_ETCHED_IN);
  return scrolled;
}

// GTK returns the rows in list order, which gives the rising order that action_remove_files relies
// on when it works from the back. The list is flat, so the first index of a path is the row
// number.
std::vector<int> kestro_renamer_dialog_get_selected_rows(KestroRenamerDialog* self) {
  std::vector<int> rows;
  // No view exists before the list is built or after destroy has run, and the selection then
  // counts as empty.
  if (!self->state.tree_view) return rows;
  GtkTreeSelection* selection = gtk_tree_view_get_selection(self->state.tree_view);
  for (const auto& path :
       glue::own_list<GtkTreePath>(gtk_tree_selection_get_selected_rows(selection, nullptr)))
    rows.push_back(gtk_tree_path_get_indices(path.get())[0]);
  return rows;
}
