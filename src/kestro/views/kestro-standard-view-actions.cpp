// The file actions: what each does, and when it is available.
//
// Whatever runs a dialog works on its own copy of the folder and the selection, and checks afterwards that
// the view is still there.
#include <algorithm>
#include <filesystem>

#include "glue/actions.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"
#include "kestro/app/kestro-application.h"
#include "kestro/dialogs/kestro-create-dialog.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/dialogs/kestro-properties-dialog.h"
#include "kestro/renamer/kestro-renamer-dialog.h"
#include "kestro/views/kestro-standard-view-private.h"
#include "kestro/views/kestro-templates-action.h"
#include "qel/qel-layout.h"

namespace standard_view {

namespace {

using Self = KestroStandardView;

KestroFileList copy_selection(Self* self) {
  return selected_files(self);
}

// ---- Creating

// The one path that the user names in the current folder; none when cancelled.
KestroVfsPathList ask_new_path(Self* self, KestroVfsMimeInfo* type, const std::string& name,
                               const std::string& title) {
  const auto directory = self->state.directory;
  if (!directory) return {};
  const auto answer = kestro_show_create_dialog(GTK_WIDGET(self), type, name, title);
  if (!answer || self->state.destroyed) return {};
  return {kestro_vfs_path_relative(kestro_file_get_path(directory.get()), *answer)};
}

void create_empty(Self* self, const char* mime_type, const char* name, const char* title,
                  decltype(kestro_application_creat)* start) {
  const auto type =
      kestro_vfs_mime_database_get_info(kestro_vfs_mime_database_get_default().get(), mime_type);
  const KestroVfsPathList paths = ask_new_path(self, type.get(), name, title);
  if (!paths.empty())
    start(kestro_application_get().get(), self, paths, kestro_standard_view_new_files_closure(self).get());
}

void create_folder(Self* self) {
  create_empty(self, "inode/directory", _("New Folder"), _("Create New Folder"), kestro_application_mkdir);
}

void create_empty_file(Self* self) {
  create_empty(self, "text/plain", _("New Empty File"), _("New Empty File..."), kestro_application_creat);
}

void create_from_template(Self* self, const glue::Ref<KestroVfsInfo>& info) {
  const KestroVfsPathList targets =
      ask_new_path(self, info->mime_info.get(), info->display_name,
                   glue::format(_("Create Document from template \"%s\""), info->display_name));
  if (targets.empty()) return;

  // A copy of a link would be a link, and editing the new document would then edit the template.
  std::error_code failure;
  const auto real_name = std::filesystem::canonical(kestro_vfs_path_dup_string(info->path.get()), failure);
  glue::Error error;
  if (failure) glue::set_errno_error(error.out(), failure.value());
  const auto source = failure ? nullptr : kestro_vfs_path_new(real_name.c_str(), error.out());
  if (!source) {
    kestro_dialogs_show_error(self, error.get(), _("Failed to open \"%s\""), info->display_name);
    return;
  }
  kestro_application_copy_to(kestro_application_get().get(), self, {source}, targets,
                             kestro_standard_view_new_files_closure(self).get());
}

// ---- The clipboard

template <auto take>
void put_on_clipboard(Self* self) {
  if (self->state.clipboard) take(self->state.clipboard.get(), selected_files(self));
}

template <KestroPasteMode mode>
void paste(Self* self) {
  const auto& s = self->state;
  if (!s.clipboard || !s.directory) return;
  kestro_clipboard_manager_paste_files(s.clipboard.get(), kestro_file_get_path(s.directory.get()),
                                       GTK_WIDGET(self), kestro_standard_view_new_files_closure(self).get(),
                                       mode);
}

void paste_into_folder(Self* self) {
  const KestroFileList& files = selected_files(self);
  if (!self->state.clipboard || files.empty() || !kestro_file_is_directory(files[0].get())) return;
  kestro_clipboard_manager_paste_files(self->state.clipboard.get(), kestro_file_get_path(files[0].get()),
                                       GTK_WIDGET(self), nullptr, KESTRO_PASTE_FILES);
}

// ---- Selecting

void select_all_files(Self* self) {
  gtk_widget_grab_focus(GTK_WIDGET(self));
  const SelectionBatch batch(self);
  slots(self)->select_all(self);
}

void select_by_pattern(Self* self) {
  GtkWidget* dialog =
      gtk_dialog_new_with_buttons(_("Select by Pattern"), nullptr, GTK_DIALOG_NO_SEPARATOR, GTK_STOCK_CANCEL,
                                  GTK_RESPONSE_CANCEL, _("_Select"), GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_window_set_default_size(GTK_WINDOW(dialog), 290, -1);

  GtkWidget* label = qel_layout_label(_("_Pattern:"));
  auto* entry = glue::create<GtkWidget>(GTK_TYPE_ENTRY, "activates-default", TRUE);
  qel_layout_set_label_for(label, entry);
  auto* row = glue::create<GtkWidget>(GTK_TYPE_HBOX, "spacing", 10, "border-width", 6);
  gtk_box_pack_start(GTK_BOX(row), label, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), entry, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), row, TRUE, TRUE, 0);
  gtk_widget_show_all(row);

  const KestroDialogRun run(dialog, self);
  if (run.response() == GTK_RESPONSE_ACCEPT && !self->state.destroyed)
    select_pattern(self, gtk_entry_get_text(GTK_ENTRY(entry)));
}

// ---- Acting on the selection

void show_properties(Self* self) {
  const auto& s = self->state;
  const KestroFileList& files = selected_files(self);
  const bool for_folder = s.menu_for_folder || (files.empty() && !s.selection.pinned);
  KestroFile* file = for_folder ? s.directory.get() : files.size() == 1 ? files[0].get() : nullptr;
  if (file) kestro_show_properties_dialog(GTK_WIDGET(self), file);
}

void add_folder_bookmarks(Self* self) {
  KestroShortcutsModel* shortcuts = self->state.shortcuts_model.get();
  for (const auto& file : copy_selection(self)) {
    if (!kestro_file_is_directory(file.get())) continue;
    const int end = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(shortcuts), nullptr);
    kestro_shortcuts_model_add(shortcuts, path_of_row(end).get(), file.get());
  }
}

void delete_files(Self* self) {
  // A share of the selection, which no change of the selection alters: a copy of a million costs a moment.
  const KestroSharedFileList files = selected_files(self);
  note_deletion(self, files);
  kestro_application_unlink_files(kestro_application_get().get(), self, files);
}

template <auto start>
void repeat_in_folder(Self* self) {
  const KestroVfsPathList paths = kestro_file_list_to_path_list(selected_files(self));
  if (paths.empty()) return;
  start(kestro_application_get().get(), self, paths, kestro_file_get_path(self->state.directory.get()),
        kestro_standard_view_new_files_closure(self).get());
}

void rename_files(Self* self) {
  const KestroFileList files = copy_selection(self);
  if (files.size() > 1) {
    kestro_show_renamer_dialog(self, self->state.directory.get(), files, false, true);
  } else if (!files.empty() && kestro_dialogs_show_rename_file(self, files[0].get())) {
    const SelectionBatch batch(self);
    kestro_view_scroll_to_file(KESTRO_VIEW(self), files[0].get(), true, false, 0, 0);
    kestro_standard_view_selection_changed(self);  // the status text holds the old name
  }
}

void restore_files(Self* self) {
  const KestroFileList files = copy_selection(self);
  kestro_application_restore_files(kestro_application_get().get(), self, files,
                                   kestro_standard_view_new_files_closure(self).get());
}

// Tooltips that depend on the selection are set by update_actions.
const glue::Action<Self> kActions[] = {
    {"file-context-menu", nullptr, N_("File Context Menu")},
    {"folder-context-menu", nullptr, N_("Folder Context Menu")},
    {"create-folder", nullptr, N_("Create _Folder..."), "<control><shift>N",
     N_("Create an empty folder within the current folder"), create_folder},
    {"properties", GTK_STOCK_PROPERTIES, N_("_Properties..."), "<alt>Return",
     N_("View the properties of the selected file"), show_properties},
    {"add-folder-bookmark", GTK_STOCK_ADD, N_("_Bookmark"), "", N_("Add selected folders to bookmarks"),
     add_folder_bookmarks},
    {"cut", GTK_STOCK_CUT, N_("Cu_t"), nullptr, nullptr,
     put_on_clipboard<kestro_clipboard_manager_cut_files>},
    {"copy", GTK_STOCK_COPY, N_("_Copy"), nullptr, nullptr,
     put_on_clipboard<kestro_clipboard_manager_copy_files>},
    {"paste", GTK_STOCK_PASTE, N_("_Paste"), nullptr,
     N_("Move or copy files previously selected by a Cut or Copy command"), paste<KESTRO_PASTE_FILES>},
    {"paste-links", GTK_STOCK_PASTE, N_("Paste _links"), "<control>K",
     N_("Create symbolic links to files previously selected by a Cut or Copy command"),
     paste<KESTRO_PASTE_LINKS>},
    {"delete", GTK_STOCK_DELETE, N_("_Delete"), nullptr, nullptr, delete_files},
    // Without the stock item's accelerator, which belongs to "paste".
    {"paste-into-folder", GTK_STOCK_PASTE, N_("Paste Into Folder"), "",
     N_("Move or copy files previously selected by a Cut or Copy command into the selected folder"),
     paste_into_folder},
    {"select-all-files", nullptr, N_("Select _all Files"), nullptr, N_("Select all files in this window"),
     select_all_files},
    {"invert-selection", nullptr, N_("Invert _selection"), nullptr,
     N_("Invert selected and unselected files in this window"), invert_selection},
    {"select-by-pattern", nullptr, N_("Select _by Pattern..."), "<control>S",
     N_("Select all files that match a certain pattern"), select_by_pattern},
    {"duplicate", nullptr, N_("Du_plicate"), nullptr, nullptr,
     repeat_in_folder<kestro_application_copy_into>},
    {"make-link", nullptr, N_("Ma_ke Link"), nullptr, nullptr,
     repeat_in_folder<kestro_application_link_into>},
    {"rename", nullptr, N_("_Rename..."), "F2", nullptr, rename_files},
    {"restore", nullptr, N_("_Restore"), nullptr, nullptr, restore_files},
};

void update_texts(Self* self, size_t n) {
  const std::pair<const char*, const char*> tooltips[] = {
      {"cut", ngettext("Prepare the selected file to be moved with a Paste command",
                       "Prepare the selected files to be moved with a Paste command", n)},
      {"copy", ngettext("Prepare the selected file to be copied with a Paste command",
                        "Prepare the selected files to be copied with a Paste command", n)},
      {"delete", ngettext("Delete the selected file", "Delete the selected files", n)},
      {"duplicate", ngettext("Duplicate the selected file", "Duplicate each selected file", n)},
      {"make-link", ngettext("Create a symbolic link for the selected file",
                             "Create a symbolic link for each selected file", n)},
      {"rename", ngettext("Rename the selected file", "Rename the selected files", n)},
      {"add-folder-bookmark", ngettext("Bookmark the selected folder", "Bookmark the selected folders", n)},
      {"restore", ngettext("Restore the selected file", "Restore the selected files", n)},
  };
  for (const auto& [name, tooltip] : tooltips) gtk_action_set_tooltip(action(self, name), tooltip);
  gtk_action_set_label(action(self, "make-link"), ngettext("Ma_ke Link", "Ma_ke Links", n));
}

}  // namespace

void create_actions(Self* self) {
  auto& group = self->state.action_group;
  group = glue::new_action_group("KestroStandardView");
  glue::add_actions(group.get(), self, kActions);

  const auto templates = kestro_templates_action_new("create-document", _("Create _Document"));
  glue::on(templates.get(), "create-empty-file", self, [self] { create_empty_file(self); });
  glue::on(templates.get(), "create-template", self,
           [self](KestroVfsInfo* info) { create_from_template(self, glue::retain(info)); });
  gtk_action_group_add_action(group.get(), templates.get());
}

GtkAction* action(Self* self, const char* name) {
  return gtk_action_group_get_action(self->state.action_group.get(), name);
}

void update_actions(Self* self) {
  const auto& s = self->state;
  const KestroFileList none;
  const KestroFileList& files = s.menu_for_folder ? none : s.selection.files;
  const size_t n = files.size();
  const auto all = [&](auto test) {
    return n > 0 && std::ranges::all_of(files, test, &glue::Ref<KestroFile>::get);
  };

  const bool writable = s.directory && kestro_file_is_writable(s.directory.get());
  const bool in_trash = s.directory && kestro_file_is_trashed(s.directory.get());
  const bool can_paste = s.clipboard && kestro_clipboard_manager_get_can_paste(s.clipboard.get());
  const bool all_trashed = all(kestro_file_is_trashed);
  const bool all_folders = all(kestro_file_is_directory);
  const bool alterable = n > 0 && !all_trashed && writable;

  const struct {
    const char* name;
    bool sensitive;
    bool visible = true;
  } states[] = {
      {"create-folder", writable && !in_trash, !in_trash},
      {"create-document", writable && !in_trash, !in_trash},
      {"properties", n == 1 || (n == 0 && s.directory && !s.selection.pinned)},
      {"cut", n > 0 && writable},
      {"copy", n > 0},
      {"paste", writable && can_paste},
      {"paste-links", writable && can_paste},
      {"delete", n > 0 && writable},
      {"paste-into-folder", can_paste, n == 1 && all_folders && all(kestro_file_is_writable)},
      {"duplicate", alterable},
      {"make-link", alterable},
      {"rename", alterable, !in_trash},
      {"add-folder-bookmark", all_folders},
      {"restore", all_trashed, in_trash},
  };
  for (const auto& state : states) {
    gtk_action_set_sensitive(action(self, state.name), state.sensitive);
    gtk_action_set_visible(action(self, state.name), state.visible);
  }
  // The extensions' actions hold the files of their menu and would act on those that have gone too.
  if (s.custom_actions && s.selection.pinned)
    gtk_action_group_set_sensitive(s.custom_actions.get(), n == s.selection.pinned->size());
  update_texts(self, n);
}

}  // namespace standard_view
