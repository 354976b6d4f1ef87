// The rows: following the folder, hiding and sorting.
#include <algorithm>

#include "kestro/model/kestro-list-model-private.h"

static void sortable_init(GtkTreeSortableIface* iface);
static void drag_dest_init(GtkTreeDragDestIface* iface);
GLUE_DEFINE_TYPE(KestroListModel, kestro_list_model, QEL_TYPE_LIST_MODEL,
                 {GTK_TYPE_TREE_SORTABLE, sortable_init}, {GTK_TYPE_TREE_DRAG_DEST, drag_dest_init})

namespace {

guint error_signal;
guint row_inserted_signal;
guint row_deleted_signal;

bool has_listener(KestroListModel* self, guint signal) {
  return g_signal_has_handler_pending(self, signal, 0, false);
}

void insert_row(KestroListModel* self, int position, glue::Ref<KestroFile> file) {
  self->state.rows.insert(position, std::move(file));
  kestro_list_model_forget_total(self);
  qel_list_model_row_inserted(QEL_LIST_MODEL(self), position);
}

void remove_row(KestroListModel* self, int position) {
  const auto file = self->state.rows.remove(position);
  kestro_list_model_forget_total(self);
  self->state.deleted = file.get();
  qel_list_model_row_deleted(QEL_LIST_MODEL(self), position);
  self->state.deleted = nullptr;
}

KestroFileList rearranged(KestroFileList files, const std::vector<uint32_t>& indexes) {
  KestroFileList result;
  result.reserve(files.size());
  for (const uint32_t index : indexes) result.push_back(std::move(files[index]));
  return result;
}

KestroFileList visible_among(KestroListModel* self, const KestroFileList& files) {
  KestroFileList visible;
  visible.reserve(files.size());
  for (const auto& file : files)
    if (self->state.show_hidden || !kestro_file_is_hidden(file.get())) visible.push_back(file);
  return visible;
}

// A big folder has the lookup of its rows by file built ahead, a few milliseconds at a time, so that the
// first removal of a row does not make the window wait for all of it.
constexpr int kRowsIndexedAhead = 10'000;
constexpr size_t kRowsIndexedAtOnce = 16'384;

void index_rows_soon(KestroListModel* self) {
  auto& s = self->state;
  if (s.rows.size() < kRowsIndexedAhead) return;
  s.index_ahead =
      glue::idle(G_PRIORITY_LOW, [self] { return !self->state.rows.prepare_index(kRowsIndexedAtOnce); });
}

void clear_rows(KestroListModel* self) {
  if (has_listener(self, row_deleted_signal))
    while (!self->state.rows.empty()) remove_row(self, 0);
  self->state.rows.assign({});
  kestro_list_model_forget_total(self);
}

// For a model without rows.
void fill_rows(KestroListModel* self) {
  auto& s = self->state;
  KestroFileList files = visible_among(self, kestro_folder_get_files(s.folder.get()));
  const std::vector<uint32_t> order = s.order.sort(files);
  files = rearranged(std::move(files), order);
  if (has_listener(self, row_inserted_signal)) {
    for (; !files.empty(); files.pop_back()) insert_row(self, 0, std::move(files.back()));
  } else {
    s.rows.assign(std::move(files));
    index_rows_soon(self);
    kestro_list_model_forget_total(self);
  }
}

// After the last row that does not sort after the file.
int place_for(KestroListModel* self, KestroFile* file) {
  const auto& s = self->state;
  if (s.order.is_natural()) return s.rows.size();
  const auto belongs_before = [&](int row) { return s.order.compare(file, s.rows.at(row)) < 0; };
  int low = 0;
  int high = s.rows.size();
  while (low < high) {
    const int middle = low + (high - low) / 2;
    // Rows stay where they are when their file changes, so one may be out of order. The next two rows on the
    // side that it would rule out can outvote it.
    bool before = belongs_before(middle);
    const int witness = before ? middle + 1 : middle - 1;
    const int second_witness = before ? middle + 2 : middle - 2;
    if (second_witness >= 0 && second_witness < s.rows.size() && belongs_before(witness) != before &&
        belongs_before(second_witness) != before)
      before = !before;
    if (before)
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

void add_files(KestroListModel* self, const KestroFileList& files) {
  auto& s = self->state;
  const glue::Ref<KestroFolder> folder = s.folder;
  for (auto& file : visible_among(self, files)) {
    if (s.folder != folder) break;  // a handler has moved on
    if (s.rows.contains(file.get()) || kestro_file_is_destroyed(file.get())) continue;
    const int position = place_for(self, file.get());
    insert_row(self, position, std::move(file));
  }
}

void remove_files(KestroListModel* self, const KestroFileList& files) {
  for (const auto& file : files)
    if (const int position = self->state.rows.position_of(file.get()); position >= 0)
      remove_row(self, position);
}

// Runs a change of the rows and notifies "num-files" once, if there was any.
void change_rows(KestroListModel* self, void (*change)(KestroListModel*, const KestroFileList&),
                 const KestroFileList& files) {
  const auto alive = glue::retain(self);
  const int rows_before = self->state.rows.size();
  change(self, files);
  if (self->state.rows.size() != rows_before) g_object_notify(G_OBJECT(self), "num-files");
}

bool is_in_folder(KestroListModel* self, const KestroFile* file) {
  const KestroVfsPath* parent = kestro_vfs_path_get_parent(kestro_file_get_path(file));
  KestroFolder* folder = self->state.folder.get();
  return folder && parent &&
         kestro_vfs_path_equal(parent, kestro_file_get_path(kestro_folder_get_corresponding_file(folder)));
}

void on_files_changed(KestroListModel* self, const KestroFileList& files) {
  const auto alive = glue::retain(self);
  for (const auto& file : files) {
    if (!is_in_folder(self, file.get())) continue;
    if (const int position = self->state.rows.position_of(file.get()); position >= 0) {
      // Renamed to a hidden name, as another program's rename would hide it.
      if (!self->state.show_hidden && kestro_file_is_hidden(file.get())) {
        change_rows(self, remove_files, {file});
        continue;
      }
      kestro_list_model_recheck_total(self);
      qel_list_model_row_changed(QEL_LIST_MODEL(self), position);
    } else if (kestro_folder_contains(self->state.folder.get(), file.get())) {
      change_rows(self, add_files, {file});  // a hidden file may have been renamed
    }
  }
}

void report_error(KestroListModel* self, const GError* error) {
  // A handler shows a dialog, during which anything may happen to the model and the folder.
  const auto alive = glue::retain(self);
  const glue::Ref<KestroFolder> failed = self->state.folder;
  self->state.early_error.reset();
  g_signal_emit(self, error_signal, 0, glue::Error::copy(error).get());
  if (self->state.folder == failed) kestro_list_model_set_folder(self, nullptr);
}

void follow_folder(KestroListModel* self) {
  auto& s = self->state;
  const auto follow = [&s](const char* signal, auto handler) {
    s.folder_handlers.push_back(glue::connect(s.folder.get(), signal, handler));
  };
  follow("destroy", [self] { kestro_list_model_set_folder(self, nullptr); });
  follow("error", [self](const GError* error) { report_error(self, error); });
  follow("files-added", [self](const KestroFileList& files) { change_rows(self, add_files, files); });
  follow("files-removed", [self](const KestroFileList& files) { change_rows(self, remove_files, files); });
  follow("notify::loading", [self] { kestro_list_model_recheck_total(self); });

  if (!kestro_folder_get_error(s.folder.get())) return;
  // Not at once: our caller is in the middle of changing folders, which is no place for a dialog.
  s.early_error = glue::idle(G_PRIORITY_DEFAULT_IDLE, [self] {
    if (const GError* error = kestro_folder_get_error(self->state.folder.get())) report_error(self, error);
  });
}

void sort_rows(KestroListModel* self) {
  auto& s = self->state;
  if (s.rows.size() < 2 || s.order.is_natural()) return;
  KestroFileList files = s.rows.take();
  const std::vector<uint32_t> old_positions = s.order.sort(files);
  s.rows.assign(rearranged(std::move(files), old_positions));
  index_rows_soon(self);
  std::vector<int> new_order(old_positions.begin(), old_positions.end());
  qel_list_model_rows_reordered(QEL_LIST_MODEL(self), new_order);
}

void restore_natural_order(KestroListModel* self) {
  if (!self->state.folder) return;
  // Detached, the view is spared a signal for every row.
  GtkWidget* view = self->state.view.get();
  const auto child = glue::retain(view ? gtk_bin_get_child(GTK_BIN(view)) : nullptr);
  if (child) g_object_set(child.get(), "model", nullptr, nullptr);
  clear_rows(self);
  fill_rows(self);
  if (child) g_object_set(child.get(), "model", self, nullptr);
  g_object_notify(G_OBJECT(self), "num-files");
}

void set_sort_column_id(GtkTreeSortable* sortable, int column, GtkSortType direction) {
  auto* self = KESTRO_LIST_MODEL(sortable);
  KestroFileOrder& order = self->state.order;
  const KestroFileOrder before = order;
  const bool sortable_column = column >= 0 && column < KESTRO_N_COLUMNS && column != KESTRO_COLUMN_FILE &&
                               column != KESTRO_COLUMN_METAINFO;
  if (sortable_column) order.column = static_cast<KestroColumn>(column);
  order.descending = direction == GTK_SORT_DESCENDING;

  if (order.is_natural() && !before.is_natural()) restore_natural_order(self);
  if (order != before) sort_rows(self);
  gtk_tree_sortable_sort_column_changed(sortable);
}

void refuse_sort_function() {
  g_error("KestroListModel has sorting facilities built-in!");
}

void get_value(QelListModel* model, int row, int column, GValue* value) {
  auto* self = KESTRO_LIST_MODEL(model);
  KestroFile* file = self->state.rows.at(row);
  const KestroFileQuickAnswers quickly;  // for views, which draw what they get
  if (column == KESTRO_COLUMN_FILE)
    g_value_set_object(value, file);
  else
    glue::value_set(value, kestro_list_model_get_text(self, file, static_cast<KestroColumn>(column)));
}

std::vector<glue::Owned<GtkTreePath>> paths_from_last(std::vector<int> positions) {
  std::sort(positions.begin(), positions.end(), std::greater());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  std::vector<glue::Owned<GtkTreePath>> paths;
  paths.reserve(positions.size());
  for (const int position : positions)
    paths.push_back(glue::own(gtk_tree_path_new_from_indices(position, -1)));
  return paths;
}

}  // namespace

static void sortable_init(GtkTreeSortableIface* iface) {
  iface->get_sort_column_id = [](GtkTreeSortable* sortable, int* column, GtkSortType* direction) -> gboolean {
    const KestroFileOrder& order = KESTRO_LIST_MODEL(sortable)->state.order;
    if (column) *column = order.column;
    if (direction) *direction = order.descending ? GTK_SORT_DESCENDING : GTK_SORT_ASCENDING;
    return true;
  };
  iface->set_sort_column_id = set_sort_column_id;
  iface->set_sort_func = [](auto...) { refuse_sort_function(); };
  iface->set_default_sort_func = [](auto...) { refuse_sort_function(); };
  iface->has_default_sort_func = [](GtkTreeSortable*) -> gboolean { return false; };
}

static void drag_dest_init(GtkTreeDragDestIface* iface) {
  iface->drag_data_received = [](GtkTreeDragDest*, GtkTreePath*, GtkSelectionData*) -> gboolean {
    return false;
  };
  iface->row_drop_possible = iface->drag_data_received;
}

static void kestro_list_model_class_init(KestroListModelClass* klass) {
  QelListModelClass& base = klass->parent;
  base.n_columns = KESTRO_N_COLUMNS;
  base.get_column_type = [](int column) -> GType {
    return column == KESTRO_COLUMN_FILE ? KESTRO_TYPE_FILE : G_TYPE_STRING;
  };
  base.get_n_rows = [](QelListModel* model) { return KESTRO_LIST_MODEL(model)->state.rows.size(); };
  base.get_value = get_value;
  base.get_row_id = [](QelListModel* model, int row) -> gpointer {
    return KESTRO_LIST_MODEL(model)->state.rows.at(row);
  };
  base.find_row = [](QelListModel* model, gpointer file) {
    return KESTRO_LIST_MODEL(model)->state.rows.position_of(static_cast<KestroFile*>(file));
  };

  const auto flag = [](const char* name, bool initial) {
    return g_param_spec_boolean(name, name, name, initial, glue::kReadWrite);
  };
  glue::install_properties<KestroListModel>(
      klass,
      {{flag("case-sensitive", true), [](KestroListModel* self) { return self->state.order.case_sensitive; },
        kestro_list_model_set_case_sensitive},
       {g_param_spec_enum("date-style", "date-style", "date-style", KESTRO_TYPE_DATE_STYLE,
                          KESTRO_DATE_STYLE_SIMPLE, glue::kReadWrite),
        [](KestroListModel* self) { return self->state.date_style; }, kestro_list_model_set_date_style},
       {g_param_spec_object("folder", "folder", "folder", KESTRO_TYPE_FOLDER, glue::kReadWrite),
        kestro_list_model_get_folder, kestro_list_model_set_folder},
       {flag("folders-first", true), [](KestroListModel* self) { return self->state.order.folders_first; },
        kestro_list_model_set_folders_first},
       {g_param_spec_uint("num-files", "num-files", "num-files", 0, G_MAXUINT, 0, glue::kReadable),
        kestro_list_model_get_num_files},
       {flag("show-hidden", false), kestro_list_model_get_show_hidden, kestro_list_model_set_show_hidden}});

  error_signal = g_signal_new("error", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST, 0, nullptr, nullptr,
                              nullptr, G_TYPE_NONE, 1, G_TYPE_POINTER);
  g_signal_new("statusbar-changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST, 0, nullptr, nullptr, nullptr,
               G_TYPE_NONE, 0);
  row_inserted_signal = g_signal_lookup("row-inserted", GTK_TYPE_TREE_MODEL);
  row_deleted_signal = g_signal_lookup("row-deleted", GTK_TYPE_TREE_MODEL);
}

static void kestro_list_model_init(KestroListModel* self) {
  auto& s = self->state;
  s.relay = kestro_file_monitor_get_default();
  s.files_changed = glue::connect(s.relay.get(), "files-changed",
                                  [self](const KestroFileList& files) { on_files_changed(self, files); });
}

glue::Ref<KestroListModel> kestro_list_model_new() {
  return glue::adopt(glue::create<KestroListModel>(KESTRO_TYPE_LIST_MODEL));
}

KestroFolder* kestro_list_model_get_folder(KestroListModel* model) {
  return model->state.folder.get();
}

void kestro_list_model_set_folder(KestroListModel* model, KestroFolder* folder) {
  auto& s = model->state;
  if (s.folder == folder) return;
  const auto alive = glue::retain(model);
  g_object_freeze_notify(G_OBJECT(model));
  s.folder_handlers.clear();
  s.early_error.reset();
  s.total.measuring.reset();
  clear_rows(model);
  s.folder = glue::retain(folder);
  if (folder) {
    fill_rows(model);
    follow_folder(model);
  }
  g_object_notify(G_OBJECT(model), "folder");
  g_object_notify(G_OBJECT(model), "num-files");
  g_object_thaw_notify(G_OBJECT(model));
}

bool kestro_list_model_get_show_hidden(KestroListModel* model) {
  return model->state.show_hidden;
}

void kestro_list_model_set_show_hidden(KestroListModel* model, bool show_hidden) {
  auto& s = model->state;
  if (std::exchange(s.show_hidden, show_hidden) == show_hidden) return;
  KestroFileList hidden;
  if (s.folder) {
    for (const auto& file : kestro_folder_get_files(s.folder.get()))
      if (kestro_file_is_hidden(file.get())) hidden.push_back(file);
  }
  g_object_freeze_notify(G_OBJECT(model));
  (show_hidden ? add_files : remove_files)(model, hidden);
  g_object_notify(G_OBJECT(model), "num-files");
  g_object_notify(G_OBJECT(model), "show-hidden");
  g_object_thaw_notify(G_OBJECT(model));
}

void kestro_list_model_set_folders_first(KestroListModel* model, bool folders_first) {
  if (glue::update_property(model, "folders-first", model->state.order.folders_first, folders_first))
    sort_rows(model);
}

void kestro_list_model_set_case_sensitive(KestroListModel* model, bool case_sensitive) {
  if (glue::update_property(model, "case-sensitive", model->state.order.case_sensitive, case_sensitive))
    sort_rows(model);
}

void kestro_list_model_set_date_style(KestroListModel* model, KestroDateStyle style) {
  if (!glue::update_property(model, "date-style", model->state.date_style, style)) return;
  for (int row = 0; row < model->state.rows.size(); ++row)
    qel_list_model_row_changed(QEL_LIST_MODEL(model), row);
}

void kestro_list_model_set_owner_view(KestroListModel* model, GtkWidget* view) {
  model->state.view.reset(view);
}

int kestro_list_model_get_num_files(KestroListModel* model) {
  return model->state.rows.size();
}

glue::Ref<KestroFile> kestro_list_model_get_file(KestroListModel* model, GtkTreeIter* iter) {
  return glue::retain(
      kestro_list_model_get_nth_file(model, qel_list_model_get_row(QEL_LIST_MODEL(model), iter)));
}

KestroFile* kestro_list_model_get_nth_file(KestroListModel* model, int index) {
  return index >= 0 && index < model->state.rows.size() ? model->state.rows.at(index) : nullptr;
}

int kestro_list_model_get_index(KestroListModel* model, KestroFile* file) {
  return model->state.rows.position_of(file);
}

KestroFile* kestro_list_model_get_deleted_file(KestroListModel* model) {
  return model->state.deleted;
}

bool kestro_list_model_has_file(KestroListModel* model, KestroFile* file) {
  return model->state.rows.contains(file);
}

std::vector<glue::Owned<GtkTreePath>> kestro_list_model_get_paths_for_files(KestroListModel* model,
                                                                            const KestroFileList& files) {
  std::vector<int> positions;
  for (const auto& file : files)
    if (const int position = model->state.rows.position_of(file.get()); position >= 0)
      positions.push_back(position);
  return paths_from_last(std::move(positions));
}

std::vector<glue::Owned<GtkTreePath>> kestro_list_model_get_paths_for_pattern(KestroListModel* model,
                                                                              const std::string& pattern) {
  const auto glob = glue::own(g_pattern_spec_new(pattern.c_str()));
  std::vector<int> positions;
  int position = 0;
  model->state.rows.for_each([&](const KestroFile* file) {
    if (g_pattern_spec_match_string(glob.get(), kestro_file_get_display_name(file)))
      positions.push_back(position);
    ++position;
  });
  return paths_from_last(std::move(positions));
}
