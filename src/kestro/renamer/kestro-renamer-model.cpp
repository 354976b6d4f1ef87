/*
 * Keeps the listed files in order beside a map of what is known of each, and works out their new
 * names while the main loop is idle. Nearly every change ends in restart_pass, which sets the
 * counters back and, unless the model is frozen, sees that an idle source runs update_slice. That
 * names the rows one by one, then flags the clashes, and notifies "can-rename" when done. A row's
 * name is computed again if its generation differs from the model's, so appending a file costs one
 * name, while a new mode or renamer costs them all.
 */
#include "kestro/renamer/kestro-renamer-model.h"

#include <dirent.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <numeric>

#include "glue/glue.h"
#include "kestro-vfs/io/kestro-vfs-os.h"
#include "kestro-vfs/system/kestro-vfs-monitor.h"
#include "kestro/model/kestro-file-monitor.h"
#include "kestro/model/kestro-file-sequence.h"
#include "kestro/renamer/kestro-renamer-names.h"
#include "qel/qel-list-model.h"

namespace {

// The clock is read after a row, not before, so a slice gets at least one row done however slow
// the renamer is, and may run over by one row.
constexpr gint64 kSliceMicroseconds = 4000;

// An item keeps its address while others come and go, as unordered_map does not move its elements;
// the pass relies on this when it holds pointers to items.
struct KestroRenamerModelItem {
  glue::Ref<KestroVfsPath> folder;  // watched for the file's sake
  glue::Ref<KestroVfsInfo> info;    // the record from which the name was computed
  std::optional<std::string> name;  // none when the file keeps its name
  guint64 generation = 0;           // the name is out of date unless this is the model's
  bool conflict = false;
  std::optional<KestroVfsOsIdentity> identity;  // by which it is found again after another's rename
};

// One walk that names the rows and a second that flags them. Any change starts it over, which is cheap for
// the rows whose names are still good.
struct Pass {
  // Both count rows, so each is also the number of the next row for its walk.
  size_t named = 0;
  size_t flagged = 0;
  bool found_new_name = false;
  bool found_clash = false;
};

// The folders of the listed files are watched, so that the list follows the disk also where no window
// shows them. One watch serves all the files of a folder.
struct FolderWatch {
  KestroVfsWatch watch;
  size_t files = 0;
};

}  // namespace

struct KestroRenamerModel {
  QelListModel parent;
  struct State {
    KestroRenamerMode mode = KESTRO_RENAMER_MODE_NAME;
    bool frozen = false;
    glue::Ref<KestroxRenamer> renamer;
    glue::Connection renamer_changed;
    glue::Ref<KestroFileMonitor> monitor;

    // Holds the references to the files. The map below has bare pointers as keys, so the two must
    // list the same files whenever a signal goes out.
    KestroFileSequence files;
    std::unordered_map<const KestroFile*, KestroRenamerModelItem> items;
    // Starts above the 0 of a new item, so that a new row counts as out of date.
    guint64 generation = 1;

    Pass pass;
    // A removal leaves a dangling pointer here, which does no harm because the restarted pass
    // clears the vector before it reads it.
    std::vector<KestroRenamerModelItem*> named_items;  // these two hold the rows that the pass has named
    KestroRenamerClashes clashes;
    // Set while a pass is under way; the getters take it as the sign that the preview is
    // unfinished.
    glue::Source update;
    std::unordered_map<glue::Ref<KestroVfsPath>, FolderWatch, KestroVfsPathHash, KestroVfsPathEqual> folders;
    KestroFileList gone;  // listed files that have vanished from their names, to be looked for
    glue::Source look_for_gone;
  } state;
};
GLUE_DEFINE_TYPE(KestroRenamerModel, kestro_renamer_model, QEL_TYPE_LIST_MODEL)

namespace {

// Gives none where the file keeps its name: no renamer, no part to change, or a result that is
// null, the same or not UTF-8. An empty result is let through, to be judged when the row is
// flagged.
std::optional<std::string> compute_name(KestroRenamerModel* self, KestroFile* file, int row) {
  const auto& s = self->state;
  if (!s.renamer) return std::nullopt;
  // Held, since the renamer may have the record replaced.
  const auto info = glue::retain(kestro_file_peek_info(file));
  const std::string_view old_name = info->display_name;
  const auto part = kestro_renamer_name_part(old_name, s.mode);
  if (!part) return std::nullopt;

  const auto result = glue::own(
      kestrox_renamer_process(s.renamer.get(), KESTROX_FILE_INFO(file), std::string(*part).c_str(), row));
  if (!result || *part == result.get() || !g_utf8_validate(result.get(), -1, nullptr)) return std::nullopt;
  // The part is a view into the old name, so the pointer difference is its offset. For "photo.jpg"
  // in suffix mode, offset 6 and size 3 are replaced, and "png" gives "photo.png".
  return std::string(old_name).replace(part->data() - old_name.data(), part->size(), result.get());
}

void name_next_row(KestroRenamerModel* self) {
  auto& s = self->state;
  // The first step of a pass sizes the clash table for the whole list. The size holds for the
  // pass, since inserting or removing a row starts it over.
  if (s.pass.named == 0) {
    s.named_items.clear();
    s.clashes.reset(s.files.size());
  }
  // Counted before the work, so that a restart from within this step leaves the count at 0 and the
  // next step clears the lists.
  const int row = static_cast<int>(s.pass.named++);
  KestroFile* file = s.files.at(row);
  KestroRenamerModelItem& item = s.items.at(file);

  bool changed = false;
  // Marked as current before the name is computed: if the refresh below reports a change,
  // follow_changes sets the generation to 0, and that must not be overwritten.
  if (std::exchange(item.generation, s.generation) != s.generation) {
    // Only its complete record knows the name under which a launcher is shown and renamed.
    changed = kestro_file_needs_refresh(file);
    if (changed) kestro_file_refresh_info(file);
    auto name = compute_name(self, file, row);
    changed |= name != item.name;
    item.name = std::move(name);
    item.info = glue::retain(kestro_file_peek_info(file));
  }

  s.named_items.push_back(&item);
  // Files that keep their names are entered too, as another may be given one of those. If "a"
  // becomes "b" beside a listed "b", both rows are flagged.
  s.clashes.add(kestro_vfs_path_get_parent(item.info->path.get()),
                item.name ? item.name->c_str() : item.info->display_name, item.name.has_value());
  s.pass.found_new_name |= item.name.has_value();
  // Comes last, since a handler may remove the row and with it the item.
  if (changed) qel_list_model_row_changed(&self->parent, row);
}

// Runs once all rows are named, because the last name can still clash with the first. A row is
// also flagged for a name that no file can have.
void flag_next_row(KestroRenamerModel* self) {
  auto& s = self->state;
  const size_t row = s.pass.flagged++;
  const auto& name = s.named_items[row]->name;
  const bool conflict = s.clashes.clashes(row) || (name && !kestro_renamer_name_can_be_made(*name));
  // Noted before the signal, so that a restart made by a handler is not overwritten.
  s.pass.found_clash |= conflict;
  if (std::exchange(s.named_items[row]->conflict, conflict) != conflict)
    qel_list_model_row_changed(&self->parent, static_cast<int>(row));
}

// A handler of "row-changed" may change anything, so each step looks at the state anew.
bool update_slice(KestroRenamerModel* self) {
  // A handler may drop the last reference to the model in the middle of the loop.
  const auto alive = glue::retain(self);
  auto& s = self->state;
  const gint64 deadline = g_get_monotonic_time() + kSliceMicroseconds;
  // Freezing from a handler clears the source and so ends the loop. A restart leaves it set, and
  // the loop goes on from row 0. An empty list is finished at once.
  while (s.update && s.pass.flagged < s.items.size()) {
    if (s.pass.named < s.items.size())
      name_next_row(self);
    else
      flag_next_row(self);
    if (g_get_monotonic_time() > deadline) return true;
  }
  // Cleared before the notification, because "can-rename" reads as false while the source is set.
  s.update.reset();
  g_object_notify(G_OBJECT(self), "can-rename");
  return false;
}

// Keeps the names that are still good and redoes the clash check for all rows. With a pass under
// way, setting the counters back is enough, as the same source carries on.
void restart_pass(KestroRenamerModel* self) {
  auto& s = self->state;
  s.pass = {};
  if (s.update || s.frozen) return;
  s.update = glue::idle(G_PRIORITY_LOW, [self] { return update_slice(self); });
  // A pass that begins makes "can-rename" false until it ends, so its start is told as well.
  g_object_notify(G_OBJECT(self), "can-rename");
}

// Raising the number puts every name out of date at once, without a visit to the rows.
void invalidate_all(KestroRenamerModel* self) {
  ++self->state.generation;
  restart_pass(self);
}

void follow_changes(KestroRenamerModel* self, const KestroFileList& files) {
  auto& s = self->state;
  for (const auto& file : files) {
    const auto found = s.items.find(file.get());
    if (found == s.items.end()) continue;
    // The name is computed again only if the record differs from the one it was made from.
    // Otherwise an unrelated report would start the pass over for nothing.
    if (!kestro_vfs_info_matches(found->second.info.get(), kestro_file_peek_info(file.get()))) {
      found->second.generation = 0;
      restart_pass(self);
    }
    qel_list_model_row_changed(&self->parent, s.files.position_of(file.get()));
  }
}

// A file that has gone or changed on disk is read again; one that has gone then leaves the list.
void reload_if_listed(KestroRenamerModel* self, KestroVfsPath* path) {
  KestroFile* file = kestro_file_cache_lookup(path);
  if (file && self->state.items.contains(file)) kestro_file_reload(file);
}

// `change` is +1 for a file that joins the list and -1 for one that leaves. Three files of one
// folder share a watch with a count of 3, and the entry goes with the third removal.
void watch_folder(KestroRenamerModel* self, KestroVfsPath* folder, int change) {
  if (!folder) return;
  auto& folders = self->state.folders;
  auto found = folders.find(folder);
  if (change > 0) {
    if (found == folders.end()) {
      found = folders.emplace(glue::retain(folder), FolderWatch{}).first;
      found->second.watch =
          KestroVfsWatch::directory(folder, [self](KestroVfsMonitorEvent, KestroVfsPath*,
                                                   KestroVfsPath* path) { reload_if_listed(self, path); });
    }
    ++found->second.files;
  } else if (found != folders.end() && --found->second.files == 0) {
    folders.erase(found);
  }
}

std::optional<KestroVfsOsIdentity> identity_on_disk(KestroFile* file) {
  return kestro_vfs_os_identity(kestro_vfs_path_dup_string(kestro_file_get_path(file)));
}

// The names in a folder by inode.
std::unordered_map<ino_t, std::string> names_by_inode(KestroVfsPath* folder) {
  std::unordered_map<ino_t, std::string> names;
  // The deleter closes the listing on every way out. A folder that cannot be opened gives an empty
  // map, so its missing files are not found and leave the list.
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(kestro_vfs_path_dup_string(folder).c_str()),
                                                    closedir);
  if (!listing) return names;
  // Hard links share an inode; emplace keeps the name that is read first.
  while (const dirent* entry = readdir(listing.get()))
    if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
      names.emplace(entry->d_ino, entry->d_name);
  return names;
}

// The row keeps its place and takes the file under its new name.
void follow_to(KestroRenamerModel* self, int row, KestroFile* gone, glue::Ref<KestroFile> found) {
  // The map's node is moved to the new key, so the identity and the folder with its watch count
  // carry over unchanged. The caller makes sure that `found` is not listed yet, or the insertion
  // would fail.
  auto& s = self->state;
  auto item = s.items.extract(gone);
  item.key() = found.get();
  item.mapped().info = glue::retain(kestro_file_peek_info(found.get()));
  // The new name must go through the renamer, though the row number is the same.
  item.mapped().generation = 0;
  s.items.insert(std::move(item));
  (void)s.files.remove(row);
  qel_list_model_row_deleted(&self->parent, row);
  s.files.insert(row, std::move(found));
  restart_pass(self);
  qel_list_model_row_inserted(&self->parent, row);
}

// Another program's rename reaches a watch as the file's end. Whatever has taken its inode in the same
// folder is the file under a new name; what cannot be found leaves the list.
void look_for_gone(KestroRenamerModel* self) {
  const auto alive = glue::retain(self);
  auto& s = self->state;
  // Listings are kept for one run, so that files sharing a folder path need it read once.
  std::unordered_map<const KestroVfsPath*, std::unordered_map<ino_t, std::string>> folders;
  // Taken out first, since a file that vanishes during the loop is added to the member and would
  // upset the walk.
  for (const auto& file : std::exchange(s.gone, {})) {
    // Looked up anew for each file, as earlier rounds may have removed rows. A negative row means
    // that the file has already left, for instance because it was noted twice.
    const int row = s.files.position_of(file.get());
    if (row < 0) continue;
    const KestroRenamerModelItem& item = s.items.at(file.get());
    glue::Ref<KestroFile> found;
    if (item.identity && item.folder) {
      auto known = folders.find(item.folder.get());
      if (known == folders.end())
        known = folders.emplace(item.folder.get(), names_by_inode(item.folder.get())).first;
      // If "a.txt" with inode 77 became "b.txt", the listing has 77 under "b.txt", and the row
      // follows to that name.
      const auto name = known->second.find(item.identity->inode);
      // Under its own name it was not renamed but taken for another kind of file.
      if (name != known->second.end() &&
          name->second != kestro_vfs_path_get_name(kestro_file_get_path(file.get()))) {
        const auto path = kestro_vfs_path_relative(item.folder.get(), name->second);
        found = kestro_file_get_for_path(path.get(), nullptr);
      }
    }
    // The identity is read again from the disk, since the name may have passed to another file
    // after the listing was made. A file that has its own row is not taken a second time.
    if (found && !s.items.contains(found.get()) && identity_on_disk(found.get()) == item.identity)
      follow_to(self, row, file.get(), std::move(found));
    else
      kestro_renamer_model_remove(self, row);
  }
}

// The search waits for the main loop, so that files vanishing together are handled in one go. Its
// high priority puts it ahead of the preview, which runs at low priority.
void note_gone(KestroRenamerModel* self, KestroFile* file) {
  auto& s = self->state;
  if (!s.items.contains(file)) return;
  s.gone.push_back(glue::retain(file));
  if (!s.look_for_gone) s.look_for_gone = glue::idle(G_PRIORITY_HIGH, [self] { look_for_gone(self); });
}

GType get_column_type(int column) {
  // The types stand in the order of the column enum and must change with it.
  return std::array{G_TYPE_BOOLEAN, KESTRO_TYPE_FILE, G_TYPE_STRING, G_TYPE_STRING}.at(column);
}

const KestroFileSequence& files_of(QelListModel* model) {
  return KESTRO_RENAMER_MODEL(model)->state.files;
}

void get_value(QelListModel* model, int row, int column, GValue* value) {
  KestroFile* file = files_of(model).at(row);
  const KestroRenamerModelItem& item = KESTRO_RENAMER_MODEL(model)->state.items.at(file);
  const char* old_name = kestro_file_get_display_name(file);
  switch (column) {
    case KESTRO_RENAMER_MODEL_COLUMN_CONFLICT: return g_value_set_boolean(value, item.conflict);
    case KESTRO_RENAMER_MODEL_COLUMN_FILE: return g_value_set_object(value, file);
    case KESTRO_RENAMER_MODEL_COLUMN_NEWNAME:
      // A flagged name that is empty would not show.
      if (item.conflict && (!item.name || item.name->empty())) return g_value_set_string(value, old_name);
      return g_value_set_string(value, item.name.value_or("").c_str());
    default: return g_value_set_string(value, old_name);
  }
}

}  // namespace

static void kestro_renamer_model_class_init(KestroRenamerModelClass* klass) {
  auto* list_class = reinterpret_cast<QelListModelClass*>(klass);
  list_class->n_columns = KESTRO_RENAMER_MODEL_N_COLUMNS;
  list_class->get_column_type = get_column_type;
  list_class->get_value = get_value;
  list_class->get_n_rows = [](QelListModel* model) { return files_of(model).size(); };
  // The file's address can serve as the row's id because a file is listed at most once; find_row
  // is the way back.
  list_class->get_row_id = [](QelListModel* model, int row) -> gpointer { return files_of(model).at(row); };
  list_class->find_row = [](QelListModel* model, gpointer file) {
    return files_of(model).position_of(static_cast<KestroFile*>(file));
  };

  glue::install_properties<KestroRenamerModel>(
      klass, {{g_param_spec_boolean("can-rename", nullptr, nullptr, FALSE, glue::kReadable),
               kestro_renamer_model_get_can_rename},
              {g_param_spec_boolean("frozen", nullptr, nullptr, FALSE, glue::kReadWrite),
               kestro_renamer_model_get_frozen, kestro_renamer_model_set_frozen},
              {g_param_spec_enum("mode", nullptr, nullptr, KESTRO_TYPE_RENAMER_MODE, KESTRO_RENAMER_MODE_NAME,
                                 glue::kReadWrite),
               kestro_renamer_model_get_mode, kestro_renamer_model_set_mode},
              {g_param_spec_object("renamer", nullptr, nullptr, KESTROX_TYPE_RENAMER, glue::kReadWrite),
               kestro_renamer_model_get_renamer, kestro_renamer_model_set_renamer}});
}

static void kestro_renamer_model_init(KestroRenamerModel* self) {
  auto& s = self->state;
  s.monitor = kestro_file_monitor_get_default();
  // Unlike "file-changed", this also tells of the changes made while the monitor was blocked.
  glue::on(s.monitor.get(), "files-changed", self,
           [self](const KestroFileList& files) { follow_changes(self, files); });
  glue::on(s.monitor.get(), "file-destroyed", self, [self](KestroFile* file) { note_gone(self, file); });
}

glue::Ref<KestroRenamerModel> kestro_renamer_model_new() {
  return glue::adopt(glue::create<KestroRenamerModel>(KESTRO_TYPE_RENAMER_MODEL));
}

KestroRenamerMode kestro_renamer_model_get_mode(KestroRenamerModel* self) {
  return self->state.mode;
}

void kestro_renamer_model_set_mode(KestroRenamerModel* self, KestroRenamerMode mode) {
  if (glue::update_property(self, "mode", self->state.mode, mode)) invalidate_all(self);
}

KestroxRenamer* kestro_renamer_model_get_renamer(KestroRenamerModel* self) {
  return self->state.renamer.get();
}

void kestro_renamer_model_set_renamer(KestroRenamerModel* self, KestroxRenamer* renamer) {
  auto& s = self->state;
  if (s.renamer == renamer) return;
  // The old renamer is disconnected first, so that its changes no longer start a pass.
  s.renamer_changed.reset();
  s.renamer = glue::retain(renamer);
  if (renamer) s.renamer_changed = glue::connect(renamer, "changed", [self] { invalidate_all(self); });
  // Done without a renamer too: the pass then takes the new names and flags off the rows.
  invalidate_all(self);
  g_object_notify(G_OBJECT(self), "renamer");
}

bool kestro_renamer_model_get_frozen(KestroRenamerModel* self) {
  return self->state.frozen;
}

void kestro_renamer_model_set_frozen(KestroRenamerModel* self, bool frozen) {
  // Holds the notifications back until the state is complete, and merges the two of "can-rename"
  // that thawing gives.
  g_object_freeze_notify(G_OBJECT(self));
  if (glue::update_property(self, "frozen", self->state.frozen, frozen)) {
    // Stops a running pass. When thawing there is none, and invalidate_all starts one because
    // `frozen` is already false.
    self->state.update.reset();
    invalidate_all(self);
    g_object_notify(G_OBJECT(self), "can-rename");
  }
  g_object_thaw_notify(G_OBJECT(self));
}

bool kestro_renamer_model_get_can_rename(KestroRenamerModel* self) {
  const auto& s = self->state;
  // What the pass has found counts only once it is over, hence the check of the source.
  return s.renamer && !s.frozen && !s.update && s.pass.found_new_name && !s.pass.found_clash;
}

bool kestro_renamer_model_get_computing(KestroRenamerModel* self) {
  const auto& s = self->state;
  return s.renamer && !s.frozen && s.update;
}

KestroRenamerPairList kestro_renamer_model_get_pairs(KestroRenamerModel* self) {
  KestroRenamerPairList pairs;
  if (!kestro_renamer_model_get_can_rename(self)) return pairs;
  self->state.files.for_each([&](KestroFile* file) {
    const KestroRenamerModelItem& item = self->state.items.at(file);
    // Each pair holds its own reference, so a run can go on after the row has left the list.
    if (item.name && !item.name->empty()) pairs.push_back({glue::retain(file), *item.name});
  });
  return pairs;
}

bool kestro_renamer_model_insert(KestroRenamerModel* self, KestroFile* file, int position) {
  auto& s = self->state;
  if (s.items.contains(file)) return false;
  // Appending leaves the other rows' numbers as they are, so their names stay good. In a list of
  // 5, inserting at 2 moves rows 2 to 4 and puts all names out of date.
  if (position < 0 || position >= s.files.size())
    position = s.files.size();
  else
    ++s.generation;  // the rows behind it get new numbers

  KestroRenamerModelItem& item = s.items[file];
  item.info = glue::retain(kestro_file_peek_info(file));
  // Read while the file is still at its path; once it has vanished, there is nothing left to read
  // it from.
  item.identity = identity_on_disk(file);
  item.folder = glue::retain(kestro_vfs_path_get_parent(kestro_file_get_path(file)));
  watch_folder(self, item.folder.get(), +1);
  s.files.insert(position, glue::retain(file));
  restart_pass(self);
  // Sent when the item, the sequence and the pass agree, as a handler may ask for the row's values
  // at once.
  qel_list_model_row_inserted(&self->parent, position);
  return true;
}

void kestro_renamer_model_remove(KestroRenamerModel* self, int row) {
  auto& s = self->state;
  if (row < 0 || row >= s.files.size()) return;
  // The reference keeps the file alive until its item is found and erased.
  const auto file = s.files.remove(row);
  const auto item = s.items.find(file.get());
  // Must precede the erasure, since the item holds the folder.
  watch_folder(self, item->second.folder.get(), -1);
  s.items.erase(item);
  // The rows behind have moved up, and the renamer is given row numbers, so their names are out of
  // date.
  invalidate_all(self);
  qel_list_model_row_deleted(&self->parent, row);
}

void kestro_renamer_model_clear(KestroRenamerModel* self) {
  const auto alive = glue::retain(self);
  while (!self->state.files.empty()) kestro_renamer_model_remove(self, 0);
}

// `order` holds the old row for each new place. With 5 rows, moving 0 and 3 to position 2 turns
// the front 0 1 into 1 0 and the back 2 3 4 into 3 2 4, which gives 1 0 3 2 4.
void kestro_renamer_model_reorder(KestroRenamerModel* self, const std::vector<int>& rows, int position) {
  auto& s = self->state;
  const int count = s.files.size();
  if (count < 2) return;
  if (position < 0 || position > count) position = count;

  std::vector<bool> moves(count);
  // Rows outside the list count as the first or last one, and duplicates make no difference.
  for (const int row : rows) moves[std::clamp(row, 0, count - 1)] = true;
  // The moved rows gather at the position from both sides.
  std::vector<int> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::stable_partition(order.begin(), order.begin() + position, [&](int row) { return !moves[row]; });
  std::stable_partition(order.begin() + position, order.end(), [&](int row) -> bool { return moves[row]; });

  KestroFileList before = s.files.take();
  KestroFileList after;
  after.reserve(count);
  // Each old row occurs once in the order, so moving out of `before` is sound.
  for (const int row : order) after.push_back(std::move(before[row]));
  s.files.assign(std::move(after));
  invalidate_all(self);
  qel_list_model_rows_reordered(&self->parent, order);
}
