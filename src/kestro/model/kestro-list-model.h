// The sortable list of one folder's files behind every folder view; its columns are KestroColumn. Iterators
// stay valid as long as their row exists. Reading FILE, NAME or FILE_NAME leaves a file's record lazy, the
// other columns complete it.
//
// Properties: "folder", "num-files", "show-hidden", "case-sensitive", "folders-first" and "date-style".
// Signals:
//   "error" (const GError*): the folder cannot be listed, and the model drops it afterwards. An error from
//       before the folder was set arrives in an idle.
//   "statusbar-changed": a sum of sizes has become known or has changed, so ask for the text again.
#pragma once

#include "kestro/model/kestro-folder.h"

#define KESTRO_TYPE_LIST_MODEL (kestro_list_model_get_type())
GLUE_DECLARE_TYPE(KestroListModel, kestro_list_model, KESTRO, LIST_MODEL)

// Empty, in natural order.
[[nodiscard]] glue::Ref<KestroListModel> kestro_list_model_new();

// Rows are announced one by one, but only when somebody listens: detach views and block other handlers of
// "row-inserted" and "row-deleted" first.
KestroFolder* kestro_list_model_get_folder(KestroListModel* model);
void kestro_list_model_set_folder(KestroListModel* model, KestroFolder* folder);

bool kestro_list_model_get_show_hidden(KestroListModel* model);
void kestro_list_model_set_show_hidden(KestroListModel* model, bool show_hidden);
void kestro_list_model_set_folders_first(KestroListModel* model, bool folders_first);
void kestro_list_model_set_case_sensitive(KestroListModel* model, bool case_sensitive);
void kestro_list_model_set_date_style(KestroListModel* model, KestroDateStyle style);

// The scrolled window whose child shows the model; it is detached while the natural order is restored.
void kestro_list_model_set_owner_view(KestroListModel* model, GtkWidget* view);

int kestro_list_model_get_num_files(KestroListModel* model);

[[nodiscard]] glue::Ref<KestroFile> kestro_list_model_get_file(KestroListModel* model, GtkTreeIter* iter);

// The file of a row, or null; and the row of a file, or -1.
KestroFile* kestro_list_model_get_nth_file(KestroListModel* model, int index);
int kestro_list_model_get_index(KestroListModel* model, KestroFile* file);
bool kestro_list_model_has_file(KestroListModel* model, KestroFile* file);  // quicker than the row

// While "row-deleted" is emitted, the file whose row has gone; null otherwise.
KestroFile* kestro_list_model_get_deleted_file(KestroListModel* model);

// The paths of the rows that show one of the files, or whose display name matches the glob; last row first.
std::vector<glue::Owned<GtkTreePath>> kestro_list_model_get_paths_for_files(KestroListModel* model,
                                                                            const KestroFileList& files);
std::vector<glue::Owned<GtkTreePath>> kestro_list_model_get_paths_for_pattern(KestroListModel* model,
                                                                              const std::string& pattern);

// Describes the selected files, or the folder when there are none. Sizes are gathered on a worker thread;
// until "statusbar-changed" the text leaves their sum out.
std::string kestro_list_model_get_statusbar_text(KestroListModel* model, const KestroFileList& selected);
