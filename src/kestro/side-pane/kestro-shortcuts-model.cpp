/*
 * Keeps one vector of rows and reports its changes through QelListModel. Volume rows follow the
 * callbacks of KestroRemovableVolumes; bookmark rows follow the bookmarks file, the signals of
 * their folders and the editing functions at the end. An edit first catches up with the file, then
 * changes the rows and then saves, because save() writes what the rows and foreign lines hold.
 * Positions among the bookmarks are counted from the separator, so that row has to exist before a
 * volume or bookmark is inserted.
 */
#include "kestro/side-pane/kestro-shortcuts-model.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "glue/glue.h"
#include "kestro-vfs/system/kestro-vfs-monitor.h"
#include "kestro/model/kestro-file-monitor.h"
#include "kestro/side-pane/kestro-bookmarks-file.h"
#include "kestro/side-pane/kestro-removable-volumes.h"
#include "qel/qel-list-model.h"

enum KestroShortcutKind {
  KESTRO_SHORTCUT_SEPARATOR,
  KESTRO_SHORTCUT_SYSTEM,
  KESTRO_SHORTCUT_VOLUME,
  KESTRO_SHORTCUT_BOOKMARK,
};

// Rows are allocated one by one because a row's address is its id in the list model and is
// captured by its signal handlers. It must stay the same while the vector grows or is reordered.
struct KestroShortcut {
  KestroShortcutKind kind = KESTRO_SHORTCUT_SEPARATOR;
  KestroWatchedFile file;
  std::vector<glue::Connection> file_handlers;

  std::string name;  // a bookmark's own, or empty
  std::string line;  // a bookmark's line in the file

  glue::Ref<KestroVfsVolume> volume;
  glue::Ref<KestroFile> mount_point;  // the latest answer, held so that readers may borrow it
};

// A line of the bookmarks file that has no row: another scheme, or a disk that is not plugged in.
struct KestroForeignLine {
  // For the lines A, X, B, where X has no row, this is 1. The foreign lines stay sorted by this
  // number, which all_lines() relies on.
  int bookmarks_before;
  std::string line;
};

struct KestroShortcutsModel {
  QelListModel parent;
  struct State {
    std::optional<KestroRemovableVolumes> volumes;  // its manager must outlive the rows' volumes
    std::vector<std::unique_ptr<KestroShortcut>> rows;
    std::vector<KestroForeignLine> foreign_lines;
    KestroBookmarksFile bookmarks;
    KestroVfsWatch bookmarks_watch;
    glue::Ref<KestroFileMonitor> relay;
    glue::Connection files_moved;
  } state;
};

static void drag_source_init(GtkTreeDragSourceIface* iface);
GLUE_DEFINE_TYPE(KestroShortcutsModel, kestro_shortcuts_model, QEL_TYPE_LIST_MODEL,
                 {GTK_TYPE_TREE_DRAG_SOURCE, drag_source_init})

namespace {

using Model = KestroShortcutsModel;

int count_rows(Model* self) {
  return static_cast<int>(self->state.rows.size());
}

// The first row that passes the test, or -1.
template <typename Test>
int find_row(Model* self, Test test) {
  for (int index = 0; index < count_rows(self); ++index)
    if (test(*self->state.rows[index])) return index;
  return -1;
}

int find_separator(Model* self) {
  return find_row(self, [](const KestroShortcut& row) { return row.kind == KESTRO_SHORTCUT_SEPARATOR; });
}

// Volume rows are made without a file, so for a given folder this finds system folders and
// bookmarks.
int find_file(Model* self, KestroFile* file) {
  return find_row(self, [file](const KestroShortcut& row) { return row.file.get() == file; });
}

int find_volume(Model* self, KestroVfsVolume* volume) {
  return find_row(self, [volume](const KestroShortcut& row) { return row.volume == volume; });
}

bool is_bookmark(Model* self, int index) {
  return index >= 0 && index < count_rows(self) && self->state.rows[index]->kind == KESTRO_SHORTCUT_BOOKMARK;
}

int index_of(GtkTreePath* path) {
  return gtk_tree_path_get_depth(path) > 0 ? gtk_tree_path_get_indices(path)[0] : -1;
}

// The new line is parsed again so that the row holds the same name that a later reading of the
// file would give it.
void rewrite_line(KestroShortcut& row) {
  row.line = KestroBookmarkLine{kestro_file_dup_uri(row.file.get()), row.name}.to_string();
  row.name = KestroBookmarkLine::parse(row.line).name;
}

// Keeps the foreign lines between their neighbours when a bookmark comes or goes at the row.
void shift_foreign_lines(Model* self, int index, int by) {
  // With the separator at 5, row 7 is bookmark 1. When it goes, a foreign line with 2 bookmarks
  // before it drops to 1; when one is inserted there, a foreign line with exactly 1 before it
  // stays put and so precedes the newcomer.
  const int position = index - find_separator(self) - 1;
  for (auto& foreign : self->state.foreign_lines)
    if (foreign.bookmarks_before > position) foreign.bookmarks_before += by;
}

// Every line of the file as it is to be written: the bookmarks' and the foreign ones between them.
std::vector<std::string> all_lines(Model* self) {
  auto& s = self->state;
  std::vector<std::string> lines;
  for (const auto& row : s.rows)
    if (row->kind == KESTRO_SHORTCUT_BOOKMARK) lines.push_back(row->line);
  // Counts the foreign lines already put in, since they push later places along. With bookmarks A
  // and B and foreign X and Y both at 1, X goes to 1 and Y to 1 + 1, giving A, X, Y, B.
  int inserted = 0;
  for (const auto& foreign : s.foreign_lines)
    lines.insert(lines.begin() + foreign.bookmarks_before + inserted++, foreign.line);
  return lines;
}

void save(Model* self) {
  self->state.bookmarks.save(all_lines(self));
}

void remove_row(Model* self, int index) {
  auto& rows = self->state.rows;
  // Has to come before the erasure, while the index still leads to the bookmark and its kind can
  // be read.
  if (is_bookmark(self, index)) shift_foreign_lines(self, index, -1);
  // Holds the row until the function returns, so that its file and volume outlast the announcement
  // of the deletion.
  const auto removed = std::move(rows[index]);
  rows.erase(rows.begin() + index);
  qel_list_model_row_deleted(QEL_LIST_MODEL(self), index);
}

void follow_file(Model* self, KestroShortcut& row);

void insert_row(Model* self, int index, KestroShortcut shortcut) {
  auto& rows = self->state.rows;
  const auto& row = *rows.insert(rows.begin() + index, std::make_unique<KestroShortcut>(std::move(shortcut)));
  // The handlers capture the row's address, so they are connected after the shortcut has moved
  // into its final allocation and not before.
  if (row->file) follow_file(self, *row);
  if (row->kind == KESTRO_SHORTCUT_BOOKMARK) shift_foreign_lines(self, index, 1);
  qel_list_model_row_inserted(QEL_LIST_MODEL(self), index);
}

KestroShortcut make_shortcut(KestroShortcutKind kind, KestroFile* file = nullptr) {
  KestroShortcut shortcut;
  shortcut.kind = kind;
  shortcut.file = KestroWatchedFile(file);
  return shortcut;
}

// Takes in what other programs did to the file, and says whether that replaced the bookmark rows. Every
// change starts with this, because the monitor's news may still be on its way.
void take_lines(Model* self, std::vector<std::string> lines) {
  // Bookmarks are the last rows, so removing from the end until another kind turns up clears them
  // all. Indices and pointers to bookmark rows taken before this call are stale after it, even for
  // folders that are still in the file.
  auto& s = self->state;
  while (is_bookmark(self, count_rows(self) - 1)) remove_row(self, count_rows(self) - 1);
  s.foreign_lines.clear();

  int bookmarks = 0;
  for (auto& line : lines) {
    auto parsed = KestroBookmarkLine::parse(line);
    const auto file = parsed.uri.empty() ? nullptr : kestro_file_get_for_uri(parsed.uri, nullptr);
    if (file && kestro_file_is_directory(file.get())) {
      auto shortcut = make_shortcut(KESTRO_SHORTCUT_BOOKMARK, file.get());
      shortcut.name = std::move(parsed.name);
      shortcut.line = std::move(line);
      // Appending shifts no foreign line, as those collected so far have at most as many bookmarks
      // before them as there are already.
      insert_row(self, count_rows(self), std::move(shortcut));
      ++bookmarks;
    } else {
      s.foreign_lines.push_back({bookmarks, std::move(line)});
    }
  }
}

bool catch_up(Model* self) {
  // On false the rows are untouched, so callers may go on using the indices and row pointers they
  // have.
  if (!self->state.bookmarks.refresh()) return false;
  take_lines(self, self->state.bookmarks.lines());
  return true;
}

// The program's own moves and renames take the bookmarks of a folder and of those below it along, with their
// names.
void files_moved(Model* self, const KestroFileMoves& moves) {
  // The map borrows its paths from the moves, which must therefore stay alive throughout. Moves
  // without a target are left out.
  std::unordered_map<const KestroVfsPath*, KestroVfsPath*, KestroVfsPathHash, KestroVfsPathEqual> targets;
  for (const auto& move : moves)
    if (move.to) targets.emplace(move.from.get(), move.to.get());
  if (targets.empty()) return;
  // Most moves concern no bookmark, and need not read the file.
  const auto moved_folder_of = [&targets](const KestroVfsPath* path) {
    while (path && !targets.contains(path)) path = path->parent;
    // The climb stops at the nearest moved folder: if /a and /a/b both moved, /a/b/c follows /a/b.
    return path;
  };
  const auto concerns = [&](const std::string& line) {
    const auto parsed = KestroBookmarkLine::parse(line);
    const auto path = parsed.uri.empty() ? nullptr : kestro_vfs_path_new(parsed.uri, nullptr);
    return moved_folder_of(path.get()) != nullptr;
  };
  if (std::ranges::none_of(all_lines(self), concerns)) return;
  catch_up(self);
  bool moved = false;
  // Collected again after catching up, so that changes by other programs are kept. Foreign lines
  // are included, so a bookmark without a row gets its new address too.
  auto lines = all_lines(self);
  for (auto& line : lines) {
    auto parsed = KestroBookmarkLine::parse(line);
    const auto path = parsed.uri.empty() ? nullptr : kestro_vfs_path_new(parsed.uri, nullptr);
    const KestroVfsPath* moved_folder = moved_folder_of(path.get());
    if (!moved_folder) continue;
    // What is left of the path under the moved folder: /home/docs/x with /home/docs moved leaves
    // "/x", which is appended to the target. It is empty when the bookmark is the moved folder
    // itself.
    const std::string below =
        kestro_vfs_path_dup_string(path.get()).substr(kestro_vfs_path_dup_string(moved_folder).size());
    KestroVfsPath* target = targets.at(moved_folder);
    const auto new_path = below.empty()
                              ? glue::retain(target)
                              : kestro_vfs_path_new(kestro_vfs_path_dup_string(target) + below, nullptr);
    if (!new_path) continue;
    parsed.uri = kestro_vfs_path_dup_uri(new_path.get());
    line = parsed.to_string();
    moved = true;
  }
  if (!moved) return;
  // The rows are rebuilt before saving because save() composes the file from them, not from these
  // lines.
  take_lines(self, lines);
  save(self);
}

// The row that a bookmark has after catching up; -1 when it is gone or never was a bookmark.
int catch_up_with(Model* self, int index) {
  if (!is_bookmark(self, index)) return -1;
  // Catching up may delete the row that holds this file, so it needs a reference of its own. The
  // file, not the old index, identifies the bookmark afterwards, and the result may differ from
  // the index passed in.
  const auto file = glue::retain(self->state.rows[index]->file.get());
  if (!catch_up(self)) return index;
  return find_row(self, [&file](const KestroShortcut& row) {
    return row.kind == KESTRO_SHORTCUT_BOOKMARK && row.file.get() == file.get();
  });
}

// A bookmark's folder that went away keeps its line, as one that could not be shown at the start does: it may
// be back, on a disk plugged in again or made anew, and the name the user gave it is kept for then.
void file_gone(Model* self, KestroFile* file) {
  auto& s = self->state;
  catch_up(self);
  // The search starts afresh after each removal, since the later rows have moved up by then.
  for (int index; (index = find_file(self, file)) >= 0;) {
    if (is_bookmark(self, index)) {
      // The line takes the bookmark's place among the foreign ones. If B goes from A, B, X, where
      // X has 2 bookmarks before it, B's line is stored with 1 ahead of X, and remove_row() then
      // lowers X to 1. The order in the file is unchanged, so nothing needs saving.
      const int position = index - find_separator(self) - 1;
      const auto after = std::ranges::find_if(
          s.foreign_lines, [position](const auto& foreign) { return foreign.bookmarks_before > position; });
      s.foreign_lines.insert(after, {position, s.rows[index]->line});
    }
    remove_row(self, index);
  }
}

void file_renamed(Model* self, KestroShortcut* row) {
  // The kind is read first, because a true result from catch_up() means that the bookmark rows
  // were replaced and the pointer must not be used any more.
  if (row->kind != KESTRO_SHORTCUT_BOOKMARK || catch_up(self)) return;
  rewrite_line(*row);
  save(self);
}

int find_row_by_id(QelListModel* model, gpointer id) {
  return find_row(KESTRO_SHORTCUTS_MODEL(model), [id](const KestroShortcut& row) { return &row == id; });
}

// The connections are stored in the row they serve, and the row is found again by its address
// because its index may have changed since.
void follow_file(Model* self, KestroShortcut& row) {
  KestroFile* file = row.file.get();
  row.file_handlers.push_back(glue::connect(file, "destroy", [self, file] { file_gone(self, file); }));
  row.file_handlers.push_back(glue::connect(file, "renamed", [self, &row] { file_renamed(self, &row); }));
  // A file that is no longer a directory loses its row just as a destroyed one does.
  row.file_handlers.push_back(glue::connect(file, "changed", [self, file, &row] {
    if (kestro_file_is_directory(file))
      qel_list_model_row_changed(QEL_LIST_MODEL(self), find_row_by_id(QEL_LIST_MODEL(self), &row));
    else
      file_gone(self, file);
  }));
}

void volume_appeared(Model* self, KestroVfsVolume* volume) {
  auto shortcut = make_shortcut(KESTRO_SHORTCUT_VOLUME);
  shortcut.volume = glue::retain(volume);
  // Taking the separator's index puts the volume just above it and below earlier volumes. With the
  // separator at 4, the volume becomes row 4 and the separator row 5.
  insert_row(self, find_separator(self), std::move(shortcut));
}

GType get_column_type(int column) {
  // The order must match KestroShortcutsModelColumn, as the column number is the index here.
  const GType types[] = {G_TYPE_STRING, KESTRO_TYPE_FILE, kestro_vfs_volume_get_type(), G_TYPE_BOOLEAN,
                         G_TYPE_BOOLEAN};
  return types[column];
}

const char* get_name(const KestroShortcut& row) {
  if (row.volume) return kestro_vfs_volume_get_name(row.volume.get());
  // An unnamed bookmark and a system folder show the folder's display name; the separator has
  // neither name nor file and yields an empty string.
  return row.name.empty() && row.file ? kestro_file_get_display_name(row.file.get()) : row.name.c_str();
}

void get_value(QelListModel* model, int index, int column, GValue* value) {
  KestroShortcut& row = *KESTRO_SHORTCUTS_MODEL(model)->state.rows[index];
  switch (column) {
    case KESTRO_SHORTCUTS_MODEL_COLUMN_NAME: return g_value_set_string(value, get_name(row));
    case KESTRO_SHORTCUTS_MODEL_COLUMN_FILE:
      // Looked up anew at each reading, which replaces the reference held from the reading before.
      if (row.volume) row.mount_point = kestro_volume_get_folder(row.volume.get(), nullptr);
      return g_value_set_object(value, row.volume ? row.mount_point.get() : row.file.get());
    case KESTRO_SHORTCUTS_MODEL_COLUMN_VOLUME: return g_value_set_object(value, row.volume.get());
    case KESTRO_SHORTCUTS_MODEL_COLUMN_MUTABLE:
      return g_value_set_boolean(value, row.kind == KESTRO_SHORTCUT_BOOKMARK);
    default: return g_value_set_boolean(value, row.kind == KESTRO_SHORTCUT_SEPARATOR);
  }
}

}  // namespace

static void drag_source_init(GtkTreeDragSourceIface* iface) {
  iface->row_draggable = [](GtkTreeDragSource* source, GtkTreePath* path) -> gboolean {
    return is_bookmark(KESTRO_SHORTCUTS_MODEL(source), index_of(path));
  };
  // The view supplies the row data and makes the move.
  iface->drag_data_get = [](GtkTreeDragSource*, GtkTreePath*, GtkSelectionData*) -> gboolean {
    return FALSE;
  };
  iface->drag_data_delete = [](GtkTreeDragSource*, GtkTreePath*) -> gboolean { return FALSE; };
}

static void kestro_shortcuts_model_class_init(KestroShortcutsModelClass* klass) {
  auto* list_class = reinterpret_cast<QelListModelClass*>(klass);
  list_class->n_columns = KESTRO_SHORTCUTS_MODEL_N_COLUMNS;
  list_class->get_column_type = get_column_type;
  list_class->get_n_rows = [](QelListModel* model) { return count_rows(KESTRO_SHORTCUTS_MODEL(model)); };
  list_class->get_value = get_value;
  // This address survives insertions, removals and moves of other rows, so find_row_by_id() can
  // still locate the row when its index has changed.
  list_class->get_row_id = [](QelListModel* model, int index) -> gpointer {
    return KESTRO_SHORTCUTS_MODEL(model)->state.rows[index].get();
  };
  list_class->find_row = find_row_by_id;
}

static void kestro_shortcuts_model_init(KestroShortcutsModel* self) {
  auto& s = self->state;
  const auto home = kestro_vfs_path_get_for_home();
  for (const auto& path : {home, kestro_vfs_path_get_for_trash(),
                           kestro_vfs_path_relative(home.get(), "Desktop"), kestro_vfs_path_get_for_root()}) {
    // A place for which no file can be had is skipped, so the number of system rows, and with it
    // the separator's index, is not fixed.
    if (const auto file = kestro_file_get_for_path(path.get(), nullptr))
      insert_row(self, count_rows(self), make_shortcut(KESTRO_SHORTCUT_SYSTEM, file.get()));
  }
  // Must precede the volumes: constructing KestroRemovableVolumes reports those already present at
  // once, and volume_appeared() inserts them at the separator's index.
  insert_row(self, count_rows(self), make_shortcut(KESTRO_SHORTCUT_SEPARATOR));

  s.volumes.emplace(KestroRemovableVolumes::Listener{
      .appeared = [self](KestroVfsVolume* volume) { volume_appeared(self, volume); },
      .changed =
          [self](KestroVfsVolume* volume) {
            qel_list_model_row_changed(QEL_LIST_MODEL(self), find_volume(self, volume));
          },
      .disappeared = [self](KestroVfsVolume* volume) { remove_row(self, find_volume(self, volume)); }});

  s.relay = kestro_file_monitor_get_default();
  s.files_moved = glue::connect(s.relay.get(), "files-moved",
                                [self](const KestroFileMoves& moves) { files_moved(self, moves); });
  s.bookmarks_watch =
      KestroVfsWatch::file(kestro_vfs_path_new(s.bookmarks.filename(), nullptr).get(),
                           [self](KestroVfsMonitorEvent, KestroVfsPath*, KestroVfsPath*) { catch_up(self); });
  catch_up(self);
}

glue::Ref<KestroShortcutsModel> kestro_shortcuts_model_get_default() {
  return glue::shared_instance<KestroShortcutsModel>(KESTRO_TYPE_SHORTCUTS_MODEL);
}

bool kestro_shortcuts_model_iter_for_file(KestroShortcutsModel* model, KestroFile* file, GtkTreeIter* iter) {
  const int index = find_row(model, [file](const KestroShortcut& row) {
    if (!row.volume) return row.file.get() == file;
    // A volume can have a mount point without being mounted, so both are checked before the paths
    // are compared. Volumes come before bookmarks, so a mounted volume's row wins over a bookmark
    // for the same folder.
    const KestroVfsPath* mount_point = kestro_vfs_volume_get_mount_point(row.volume.get());
    return mount_point && kestro_vfs_volume_is_mounted(row.volume.get()) &&
           kestro_vfs_path_equal(mount_point, kestro_file_get_path(file));
  });
  // The iterator is left as it was when no row is found.
  if (index >= 0) *iter = qel_list_model_get_iter(QEL_LIST_MODEL(model), index);
  return index >= 0;
}

bool kestro_shortcuts_model_drop_possible(KestroShortcutsModel* model, GtkTreePath* path) {
  // With the separator at 5, position 6, ahead of the first bookmark, is allowed and 5 is not. The
  // position after the last row counts as well.
  return index_of(path) > find_separator(model);
}

bool kestro_shortcuts_model_add(KestroShortcutsModel* model, GtkTreePath* path, KestroFile* file) {
  // Decided before catching up, which may change the number of rows; a drop past the end then
  // still means the end.
  const bool at_end = index_of(path) >= count_rows(model);
  // The file may be borrowed from a row that catching up deletes.
  const auto kept = glue::retain(file);
  catch_up(model);
  if (find_file(model, file) >= 0) return false;

  auto shortcut = make_shortcut(KESTRO_SHORTCUT_BOOKMARK, file);
  rewrite_line(shortcut);
  const int end = count_rows(model);
  // Keeps the bookmark below the separator: with the separator at 5 and 8 rows in all, position 2
  // becomes 6, while 7 stays 7.
  const int index = at_end ? end : std::clamp(index_of(path), find_separator(model) + 1, end);
  insert_row(model, index, std::move(shortcut));
  save(model);
  return true;
}

void kestro_shortcuts_model_move(KestroShortcutsModel* model, GtkTreePath* source, GtkTreePath* destination) {
  const int from = catch_up_with(model, index_of(source));
  if (from < 0) return;
  // The limit is the last row rather than the place after it, because the bookmark is already
  // among the rows that are counted.
  const int to = std::clamp(index_of(destination), find_separator(model) + 1, count_rows(model) - 1);
  if (from == to) return;

  const auto move_element = [from, to](auto& elements) {
    auto moved = std::move(elements[from]);
    elements.erase(elements.begin() + from);
    elements.insert(elements.begin() + to, std::move(moved));
  };
  // Running the same step on the numbers 0, 1, 2 and so on gives the old index for each new
  // position: moving row 2 to 4 among five rows yields 0, 1, 3, 4, 2. Foreign lines keep their
  // counts, so the bookmarks move around them.
  std::vector<int> new_order(model->state.rows.size());
  std::iota(new_order.begin(), new_order.end(), 0);
  move_element(new_order);
  move_element(model->state.rows);
  qel_list_model_rows_reordered(QEL_LIST_MODEL(model), new_order);
  save(model);
}

void kestro_shortcuts_model_remove(KestroShortcutsModel* model, GtkTreePath* path) {
  const int index = catch_up_with(model, index_of(path));
  if (index < 0) return;
  // Unlike file_gone(), this keeps no foreign line, so the save drops the bookmark from the file.
  remove_row(model, index);
  save(model);
}

void kestro_shortcuts_model_rename(KestroShortcutsModel* model, GtkTreeIter* iter, const char* name) {
  const int index = catch_up_with(model, qel_list_model_get_row(QEL_LIST_MODEL(model), iter));
  if (index < 0) return;
  KestroShortcut& row = *model->state.rows[index];
  row.name = glue::or_empty(name);
  // Comes before the announcement, because it may settle the name that the views are about to
  // read.
  rewrite_line(row);
  qel_list_model_row_changed(QEL_LIST_MODEL(model), index);
  save(model);
}
