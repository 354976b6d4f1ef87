// The selection as a list of files. Taking it over from the child costs as much as the selection is long,
// so that happens once for a whole batch of changes.
#include <algorithm>

#include "kestro/views/kestro-standard-view-private.h"

namespace standard_view {

namespace {

using Self = KestroStandardView;

// A rename by another program reaches the folder as a deletion followed at once by a creation.
constexpr guint kRenameWindow = 1000;

// Identities cost a system call each, so only a selection that the user could have picked by hand has
// them: a larger one that loses a file to a rename loses it from the selection.
constexpr size_t kFollowedFiles = 256;

std::optional<KestroVfsOsIdentity> identity_of(KestroFile* file) {
  return kestro_vfs_os_identity(kestro_vfs_path_dup_string(kestro_file_get_path(file)));
}

void read_identities(Self* self) {
  auto& selection = self->state.selection;
  selection.identities.clear();
  if (selection.files.size() > kFollowedFiles) return;
  for (const auto& file : selection.files)
    if (const auto identity = identity_of(file.get())) selection.identities.emplace(file.get(), *identity);
}

void follow_renamed(Self* self, GtkTreePath* path) {
  auto& selection = self->state.selection;
  KestroFile* file = file_at(self, path);
  const auto identity = file ? identity_of(file) : std::nullopt;
  const auto found = identity ? std::ranges::find(selection.vanished, *identity) : selection.vanished.end();
  if (found == selection.vanished.end()) return;
  selection.vanished.erase(found);
  slots(self)->select_path(self, path);
}

void note_vanished(Self* self, KestroFile* file) {
  auto& selection = self->state.selection;
  const auto identity = selection.identities.find(file);
  if (identity == selection.identities.end()) return;
  selection.vanished.push_back(identity->second);
  if (!selection.row_inserted)
    selection.row_inserted = glue::connect_after(self->state.model.get(), "row-inserted",
                                                 [self](GtkTreePath* path) { follow_renamed(self, path); });
  selection.forget_vanished = glue::timeout(G_PRIORITY_DEFAULT, kRenameWindow, [&selection] {
    selection.vanished.clear();
    selection.row_inserted.reset();
  });
}

// Below this many files, taking the selection over costs less than keeping it stale.
constexpr size_t kSettlingSelection = 10'000;
// Far longer than the gaps between the batches of rows that a job deletes.
constexpr gint64 kSettleMicroseconds = 1'000'000;

void take_over_selection(Self* self, bool now = true);

// Such a selection is kept as it was, rows that went and all, from its first lost row until they stop going.
// Once no row of it is left, it is let go of at once: it may hold a million files that are gone.
bool kept_until_settled(const Self* self) {
  const auto& selection = self->state.selection;
  return selection.stale && selection.only_deleted && !selection.pinned && selection.rows_left > 0 &&
         selection.files.size() >= kSettlingSelection;
}

void settle(Self* self) {
  auto& selection = self->state.selection;
  const gint64 quiet = g_get_monotonic_time() - selection.last_deleted;
  if (quiet < kSettleMicroseconds) {
    selection.settle =
        glue::timeout(G_PRIORITY_DEFAULT, static_cast<guint>((kSettleMicroseconds - quiet) / 1000) + 1,
                      [self] { settle(self); });
    return;
  }
  take_over_selection(self);
}

void take_over_selection(Self* self, bool now) {
  auto& s = self->state;
  if (!s.selection.stale || s.selection.holds > 0 || s.destroyed || !s.child) return;
  if (!now && kept_until_settled(self)) {
    s.selection.last_deleted = g_get_monotonic_time();
    s.selection.catch_up.reset();
    if (!s.selection.settle) settle(self);
    return;
  }
  s.selection.stale = false;
  const size_t deleted = std::exchange(s.selection.deleted, 0);
  s.selection.catch_up.reset();
  s.selection.settle.reset();

  KestroFileList files;
  if (s.selection.pinned) {
    std::ranges::copy_if(*s.selection.pinned, std::back_inserter(files),
                         [](const auto& file) { return !kestro_file_is_destroyed(file.get()); });
  } else if (std::exchange(s.selection.only_deleted, true)) {
    // A row is gone already when its deletion is told, so the model tells which files are left.
    KestroListModel* model = s.model.get();
    if (deleted == 0) {
      // Only rows changed, and they show the same files: what tells of their state is worked out again.
      update_actions(self);
      forget_statusbar_text(self);
      return;
    }
    files.reserve(s.selection.files.size() - std::min(s.selection.files.size(), deleted));
    std::ranges::copy_if(s.selection.files, std::back_inserter(files), [model](const auto& file) {
      return !kestro_file_is_destroyed(file.get()) && kestro_list_model_has_file(model, file.get());
    });
  } else {
    const std::vector<KestroTreePath> paths = slots(self)->get_selected_items(self);
    files.reserve(paths.size());
    for (const KestroTreePath& path : paths)
      if (KestroFile* file = file_at(self, path.get())) files.push_back(glue::retain(file));
  }
  s.selection.files = KestroSharedFileList(std::move(files));
  s.selection.rows_left = s.selection.files.size();
  read_identities(self);

  update_actions(self);
  forget_statusbar_text(self);
  g_object_notify(G_OBJECT(self), "selected-files");
}

// More rows may follow, so the selection is left to an idle, which comes before any further input.
void release_hold_for_row(Self* self) {
  auto& selection = self->state.selection;
  --selection.holds;
  if (selection.stale && !selection.catch_up)
    selection.catch_up = glue::idle(G_PRIORITY_HIGH, [self] { take_over_selection(self, false); });
}

// The child has not heard of the deletion yet. Only the user's own deletions move the selection; a file
// that another program takes away leaves it, so that nothing is selected that the user never chose.
void before_row_deleted(Self* self, GtkTreePath* path) {
  auto& selection = self->state.selection;
  ++selection.holds;
  ++selection.deleting;
  if (selection.rows_left == 0 || !slots(self)->path_is_selected(self, path)) return;
  ++selection.deleted;
  --selection.rows_left;
  KestroFile* file = kestro_list_model_get_deleted_file(self->state.model.get());
  if (!file) return;
  if (!selection.own_deletion_of_all && !selection.own_deletions.contains(file)) {
    note_vanished(self, file);
  } else if (selection.rows_left == 0) {
    selection.row_after_delete = std::max(row_of_path(path) - 1, 0);
    forget_deletions(self);
  }
}

void after_row_deleted(Self* self) {
  auto& selection = self->state.selection;
  --selection.deleting;
  const auto row = std::exchange(selection.row_after_delete, std::nullopt);
  if (row && *row < kestro_list_model_get_num_files(self->state.model.get())) {
    slots(self)->select_path(self, path_of_row(*row).get());
    selection.rows_left = 1;
  }
  release_hold_for_row(self);
}

void select_paths(Self* self, const std::vector<KestroTreePath>& paths) {
  for (const KestroTreePath& path : paths) slots(self)->select_path(self, path.get());
}

}  // namespace

SelectionBatch::SelectionBatch(KestroStandardView* view) : view_(view) {
  ++view_->state.selection.holds;
}

SelectionBatch::~SelectionBatch() {
  --view_->state.selection.holds;
  take_over_selection(view_, false);
}

void watch_rows(Self* self) {
  auto& s = self->state;
  s.before_row_deleted = glue::connect(s.model.get(), "row-deleted",
                                       [self](GtkTreePath* path) { before_row_deleted(self, path); });
  s.after_row_deleted =
      glue::connect_after(s.model.get(), "row-deleted", [self] { after_row_deleted(self); });
  // The icon view reports a change of a selected row as a change of the selection.
  s.before_row_changed = glue::connect(s.model.get(), "row-changed", [self] {
    ++self->state.selection.holds;
    ++self->state.selection.changing;
  });
  s.after_row_changed = glue::connect_after(s.model.get(), "row-changed", [self] {
    --self->state.selection.changing;
    release_hold_for_row(self);
  });
}

const KestroSharedFileList& selected_files(Self* self) {
  take_over_selection(self);
  return self->state.selection.files;
}

const KestroSharedFileList& settling_selected_files(Self* self) {
  take_over_selection(self, false);
  return self->state.selection.files;
}

// From the first lost row on, before the idle that takes the rows in, since the model tells of them first.
bool selection_is_settling(Self* self) {
  return kept_until_settled(self);
}

void note_deletion(Self* self, const KestroFileList& files) {
  auto& selection = self->state.selection;
  forget_deletions(self);
  if (files.size() > kFollowedFiles) {
    selection.own_deletion_of_all = true;
    return;
  }
  selection.own_deletion_files = files;
  for (const auto& file : files) selection.own_deletions.insert(file.get());
}

void forget_deletions(Self* self) {
  auto& selection = self->state.selection;
  selection.own_deletions.clear();
  selection.own_deletion_files.clear();
  selection.own_deletion_of_all = false;
}

void pin_selection(Self* self) {
  auto& selection = self->state.selection;
  selection.pinned = selected_files(self).files();
}

void unpin_selection(Self* self) {
  auto& selection = self->state.selection;
  if (!std::exchange(selection.pinned, std::nullopt)) return;
  selection.stale = true;
  selection.only_deleted = false;
  take_over_selection(self);
}

void select_files(Self* self, const KestroFileList& files) {
  const auto paths = kestro_list_model_get_paths_for_files(self->state.model.get(), files);  // last row first
  if (self->state.destroyed || (paths.empty() && !files.empty())) return;

  const SelectionBatch batch(self);
  slots(self)->unselect_all(self);
  if (paths.empty()) return;
  slots(self)->set_cursor(self, paths.back().get(), false);
  select_paths(self, paths);
  slots(self)->scroll_to_path(self, paths.front().get(), false, 0, 0);
}

void select_only(Self* self, GtkTreePath* path) {
  const SelectionBatch batch(self);
  slots(self)->unselect_all(self);
  slots(self)->select_path(self, path);
}

void select_pattern(Self* self, const std::string& pattern) {
  const SelectionBatch batch(self);
  slots(self)->unselect_all(self);
  select_paths(self, kestro_list_model_get_paths_for_pattern(self->state.model.get(), pattern));
}

void invert_selection(Self* self) {
  const SelectionBatch batch(self);
  const KestroStandardViewClass* view = slots(self);
  const KestroTreePath path = path_of_row(0);
  for (int left = kestro_list_model_get_num_files(self->state.model.get()); left > 0; --left) {
    (view->path_is_selected(self, path.get()) ? view->unselect_path : view->select_path)(self, path.get());
    gtk_tree_path_next(path.get());
  }
}

void select_new_files(Self* self, const KestroVfsPathList& paths) {
  auto& s = self->state;
  s.pending_new_files = s.loading ? paths : KestroVfsPathList();
  if (s.loading) return;

  KestroFileList files;
  for (const auto& path : paths)
    if (KestroFile* file = kestro_file_cache_lookup(path.get())) files.push_back(glue::retain(file));
  if (files.empty()) return;
  select_files(self, files);
  gtk_widget_grab_focus(GTK_WIDGET(self));
}

void drop_new_files_closure(Self* self) {
  if (const auto closure = std::exchange(self->state.new_files_closure, nullptr))
    g_closure_invalidate(closure.get());
}

}  // namespace standard_view

void kestro_standard_view_selection_changed(KestroStandardView* view) {
  standard_view::drop_new_files_closure(view);
  auto& selection = view->state.selection;
  if (selection.deleting == 0 && selection.changing == 0) selection.only_deleted = false;
  selection.stale = true;
  standard_view::take_over_selection(view, false);
}

glue::Ref<GClosure> kestro_standard_view_new_files_closure(KestroStandardView* view) {
  standard_view::drop_new_files_closure(view);
  if (view->state.destroyed) return nullptr;
  view->state.new_files_closure = glue::closure([view](gpointer /*job*/, const KestroVfsPathList& paths) {
    standard_view::select_new_files(view, paths);
  });
  return view->state.new_files_closure;
}
