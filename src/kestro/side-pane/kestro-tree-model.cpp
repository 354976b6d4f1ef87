// How the folder tree follows the disk. Only a loaded row has real children, and they are matched by their
// file objects, never by name.
#include <algorithm>

#include "kestro/model/kestro-name-order.h"
#include "kestro/model/kestro-preferences.h"
#include "kestro/side-pane/kestro-tree-model-private.h"
#include "qel/qel-binding.h"

// Rows are reached through the GtkTreeModel interface, which tree_model_init fills in; the
// functions here only keep the items behind it up to date.
GLUE_DEFINE_TYPE(KestroTreeModel, kestro_tree_model, G_TYPE_OBJECT,
                 {GTK_TYPE_TREE_MODEL, kestro_tree::tree_model_init})

using namespace kestro_tree;

namespace {

using Model = KestroTreeModel;

constexpr guint kCleanupMilliseconds = 500;

// With no function set, each folder is visible. Otherwise the last function alone decides, and
// those before it are not asked.
bool is_visible(Model* self, KestroFile* folder) {
  const auto& functions = self->state.visible_funcs;
  return functions.empty() || functions.back().second(folder);
}

// The root item has no parent, and its children are the top-level rows. The root itself must not
// be passed, since its parent is null.
bool is_top_level(const Item* item) {
  return !item->parent->parent;
}

// Strict, so of two folders with equal names neither sorts before the other; add_folders and
// is_in_order both count such a pair as well ordered.
bool sorts_before(Model* self, const KestroFile* a, const KestroFile* b) {
  return kestro_file_compare_by_name(a, b, self->state.case_sensitive) < 0;
}

// A copy, since callers add and remove rows while they go through it. A file can have several
// rows, such as the home folder at the top and again below the file system.
std::vector<Item*> rows_of(Model* self, const KestroFile* file) {
  std::vector<Item*> rows;
  for (auto [row, end] = self->state.rows_by_file.equal_range(file); row != end; ++row)
    rows.push_back(row->second);
  return rows;
}

// A listing tells links and entries of unknown kind apart from folders only once their records are read,
// which a view does just for the rows in sight; the list model reads them before it puts folders first.
void complete_uncertain(const KestroFileList& files) {
  KestroFileList uncertain;
  for (const auto& file : files) {
    const KestroVfsFileType type = kestro_file_peek_info(file.get())->type;
    if ((type == KESTRO_VFS_FILE_TYPE_SYMLINK || type == KESTRO_VFS_FILE_TYPE_UNKNOWN) &&
        kestro_file_needs_refresh(file.get()))
      uncertain.push_back(file);
  }
  kestro_file_list_refresh_info(uncertain);
}

// Gives each of the folders that lacks one a row below the loaded parent, if it is to be visible.
void add_folders(Model* self, Item* parent, const KestroFileList& files) {
  // Must come before the loop, which passes over whatever is not known to be a folder by then.
  complete_uncertain(files);
  auto& invisible = parent->contents->invisible_children;
  // Parallel lists: the sort gives back positions in the names, and the same position picks the
  // folder.
  std::vector<KestroFile*> folders;
  std::vector<const char*> names;
  for (const auto& file : files) {
    if (!kestro_file_is_known_directory(file.get()) || find_child(self, parent, file.get())) continue;
    if (is_visible(self, file.get())) {
      invisible.erase(file);
      folders.push_back(file.get());
      names.push_back(kestro_file_get_display_name(file.get()));
    } else {
      // Remembered, so that a later refilter can give it a row without listing the parent again.
      invisible.insert(file);
    }
  }

  const auto& rows = parent->children;
  size_t index = 0;  // sorted, so each goes after the one before
  for (const uint32_t next : kestro_sort_names(names, self->state.case_sensitive)) {
    KestroFile* folder = folders[next];
    // The search compares the files of rows, in which a placeholder cannot take part, so while it
    // is there the index is used as it stands.
    if (!parent->has_placeholder()) {
      // With rows B, D, F and new folders C, E, C goes to index 1 and the index moves on to 2; E
      // is then sought from D onward and goes to 3. A folder named like an existing row lands
      // after it.
      const auto is_before = [&](const auto& row) { return !sorts_before(self, folder, row->file.get()); };
      index = std::partition_point(rows.begin() + index, rows.end(), is_before) - rows.begin();
    }
    insert_row(self, parent, index++, folder);
  }
}

void remove_folders(Model* self, Item* parent, const KestroFileList& files) {
  for (const auto& file : files) {
    // A removed file may have been hidden, have a row or be no folder at all, so both places are
    // tried and finding nothing is fine.
    parent->contents->invisible_children.erase(file);
    if (Item* row = find_child(self, parent, file.get())) remove_row(self, row);
  }
}

// The file is noted before the row goes, as it is read from the item. Where the parent has no
// contents, nothing is noted and refilter will not bring the row back.
void hide_row(Model* self, Item* item) {
  if (item->parent->contents) item->parent->contents->invisible_children.insert(item->file);
  remove_row(self, item);
}

// Runs on the signal and also at the end of load, for a folder that was complete before the
// handlers were connected. A placeholder still there by then is removed, which leaves a folder
// without subfolders with no children.
void finish_loading(Model* self, Item* item) {
  if (!kestro_folder_get_loading(item->contents->folder.get()) && item->has_placeholder())
    remove_row(self, item->children.front().get());
}

// If the volume is not mounted the row stays without a file, which is why load checks for one
// afterwards.
void take_mount_point(Model* self, Item* item) {
  if (!item->file && kestro_vfs_volume_is_mounted(item->volume.get()))
    set_file(self, item, kestro_volume_get_folder(item->volume.get(), nullptr).get());
}

void load(Model* self, Item* item) {
  take_mount_point(self, item);
  // Dropping the contents lets schedule_load start afresh later, for instance once the volume is
  // mounted.
  if (!item->file) return item->contents.reset();

  // Listing may report changes, and those may take the row away.
  const auto file = item->file;
  const auto folder = kestro_folder_get_for_file(file.get());
  // Until it is found among the rows of the file, item may point to a row that is gone, so it is
  // compared by address and not read. Its contents are tested after that, since the row may have
  // stayed but been unloaded.
  const auto rows = rows_of(self, file.get());
  if (std::find(rows.begin(), rows.end(), item) == rows.end() || !item->contents) return;

  item->contents->folder = folder;
  // Connected before the first add_folders, so that changes reported while it reads records are
  // not missed. The handlers hold the bare item, and are kept in its own contents.
  const auto follow = [&](const char* signal, auto handler) {
    item->contents->handlers.push_back(glue::connect(folder.get(), signal, handler));
  };
  follow("files-added", [self, item](const KestroFileList& files) { add_folders(self, item, files); });
  follow("files-removed", [self, item](const KestroFileList& files) { remove_folders(self, item, files); });
  follow("notify::loading", [self, item] { finish_loading(self, item); });
  follow("destroy", [self, item] { unload(self, item); });
  // A copy, since completing the records may take files out of the folder, which changes its list.
  add_folders(self, item, KestroFileList(kestro_folder_get_files(folder.get())));
  finish_loading(self, item);
}

// Changed files

bool is_in_order(Model* self, const Item* item) {
  const auto& siblings = item->parent->children;
  const size_t index = item->index();
  // Looks at the two neighbours only, which is enough if the other rows are sorted. In a, d, c the
  // row d is out of order because c sorts before it; a first or last row lacks one neighbour and
  // skips that test.
  return (index == 0 || !sorts_before(self, item->file.get(), siblings[index - 1]->file.get())) &&
         (index + 1 == siblings.size() ||
          !sorts_before(self, siblings[index + 1]->file.get(), item->file.get()));
}

// A new name may move a row or hide it, and a folder may have been replaced by a file.
void update_rows(Model* self, KestroFile* file) {
  for (Item* item : rows_of(self, file)) {
    // A top-level row keeps its place and stays visible whatever its new name is, so it is just
    // redrawn.
    if (is_top_level(item)) {
      row_changed(self, item);
    } else if (!kestro_file_is_directory(file)) {
      // Removed rather than hidden, since hide_row would note a plain file among the invisible
      // folders.
      remove_row(self, item);
    } else if (!is_visible(self, file)) {
      hide_row(self, item);
    } else {
      // Sorted first, so that the change is reported for the row in its new place.
      if (!is_in_order(self, item)) sort_children(self, item->parent);
      row_changed(self, item);
    }
  }
}

// Makes sure that a folder and those above it have their rows wherever their parent is loaded. This is how a
// link gets one, once it has turned out to lead to a folder.
void add_ancestry(Model* self, KestroVfsPath* path, std::unordered_set<const KestroVfsPath*>& done) {
  for (; !kestro_vfs_path_is_root(path); path = kestro_vfs_path_get_parent(path)) {
    // Paths are compared by address. After /a/b, a walk from /a/c stops at /a, and it can skip the
    // check of the root below as well, since the first walk has made it.
    if (!done.insert(path).second) return;
    KestroFile* folder = kestro_file_cache_lookup(path);
    for (Item* parent : rows_of(self, kestro_file_cache_lookup(kestro_vfs_path_get_parent(path)))) {
      if (!folder || !parent->is_loaded() || find_child(self, parent, folder)) continue;
      // What lies on the way to a known folder must be a folder too, and add_folders would pass
      // over one that is not known as such.
      kestro_file_assume_directory(folder);
      add_folders(self, parent, {glue::retain(folder)});
    }
  }

  Item* top = &self->state.root;
  const auto root = kestro_file_get_for_path(path, nullptr);
  // By now the path is the root that the file lies below. If it has no row yet, it gets one after
  // all the other top-level rows.
  if (root && !find_child(self, top, root.get()) && is_visible(self, root.get()))
    insert_row(self, top, top->children.size(), root.get());
}

void files_changed(Model* self, const KestroFileList& files) {
  // Existing rows are settled before missing ones are added. A destroyed file takes part in this
  // pass but not in the next, so it gets no new row.
  for (const auto& file : files) update_rows(self, file.get());
  std::unordered_set<const KestroVfsPath*> done;
  for (const auto& file : files) {
    if (kestro_file_is_known_directory(file.get()) && !kestro_file_is_destroyed(file.get()))
      add_ancestry(self, kestro_file_get_path(file.get()), done);
  }
}

// Walks over the whole tree

void refilter(Model* self, Item* parent) {
  // Backwards, since hide_row shifts only the rows behind this one, and those have been dealt
  // with.
  for (size_t index = parent->children.size(); index-- > 0;) {
    Item* item = parent->children[index].get();
    item->index_hint = index;
    if (item->file && !is_visible(self, item->file.get()))
      hide_row(self, item);
    else if (item->is_loaded())
      refilter(self, item);
  }
  if (!parent->is_loaded()) return;
  const auto& invisible = parent->contents->invisible_children;
  // A copy, since add_folders takes folders out of the set as they become visible.
  add_folders(self, parent, KestroFileList(invisible.begin(), invisible.end()));
}

// A row that no view refers to is unloaded with all that is below it. One still in use is kept,
// and the search goes on among its children.
void release_unseen_rows(Model* self, Item* parent) {
  for (const auto& item : parent->children) {
    if (!item->is_loaded()) continue;
    if (item->ref_count == 0)
      unload(self, item.get());
    else
      release_unseen_rows(self, item.get());
  }
}

// Starts with the children of each row, so when called for the root it leaves the top-level rows
// in their fixed order.
void sort_below(Model* self, Item* parent) {
  for (const auto& item : parent->children) {
    sort_children(self, item.get());
    sort_below(self, item.get());
  }
}

void set_case_sensitive(Model* self, bool case_sensitive) {
  if (glue::update_property(self, "case-sensitive", self->state.case_sensitive, case_sensitive))
    sort_below(self, &self->state.root);
}

// Volumes

void volume_appeared(Model* self, KestroVfsVolume* volume) {
  Item* top = &self->state.root;
  const auto folder =
      kestro_vfs_volume_is_mounted(volume) ? kestro_volume_get_folder(volume, nullptr) : nullptr;
  // Just above the last top-level row: with home, trash and the file system there, the index is 2.
  // The maximum keeps the unsigned subtraction from wrapping around when there are no rows.
  insert_row(self, top, std::max<size_t>(top->children.size(), 1) - 1, folder.get(), volume);
}

// So that nothing keeps the mount busy.
void release_volume(Model* self, Item* item) {
  unload(self, item);
  set_file(self, item, nullptr);
}

// The row of an unmounted volume stays, only without file and children. Once the volume is
// mounted, its children are loaded without a view asking again.
void volume_changed(Model* self, Item* item) {
  if (!kestro_vfs_volume_is_mounted(item->volume.get())) {
    release_volume(self, item);
  } else if (!item->file) {
    take_mount_point(self, item);
    schedule_load(self, item);
  }
  row_changed(self, item);
}

// Turns an operation on a row into one on the volume that has the row.
KestroRemovableVolumes::Callback on_row_of_volume(Model* self, void (*operation)(Model*, Item*)) {
  // The row is looked up at each call, so no pointer to an item is kept between signals. The loop
  // ends right after the operation, since remove_row changes the list that it runs over.
  return [self, operation](KestroVfsVolume* volume) {
    for (const auto& item : self->state.root.children)
      if (item->volume == volume) return operation(self, item.get());
  };
}

// Searching

// The child of the row that is the folder or lies above it.
Item* step_toward(Model* self, const Item* item, KestroFile* folder) {
  const KestroVfsPath* from = kestro_file_get_path(item->file.get());
  const KestroVfsPath* path = kestro_file_get_path(folder);
  // Climbs from the folder until the parent of the path is the row's own folder: from /home toward
  // /home/a/b, it stops at /home/a. The result is null if the folder is the row itself or not
  // below it. The row must have a file.
  for (; !kestro_vfs_path_is_root(path); path = kestro_vfs_path_get_parent(path)) {
    if (kestro_vfs_path_equal(kestro_vfs_path_get_parent(path), from))
      return find_child(self, item, kestro_file_cache_lookup(path));
  }
  return nullptr;
}

Item* choose_branch(Model* self, KestroFile* folder, GtkTreePath* near) {
  const auto& branches = self->state.root.children;
  // A cursor on a top-level row says nothing about the branch to prefer. One further down does, so
  // a folder chosen below the file system is not looked up below home instead.
  if (near && gtk_tree_path_get_depth(near) > 1) {
    Item* item = branches.at(gtk_tree_path_get_indices(near)[0]).get();
    if (item->file && step_toward(self, item, folder)) return item;
  }
  // The first match wins. The home row comes before the file system, so a folder that both lead to
  // is found below home.
  for (const auto& item : branches) {
    if (item->file == folder ||
        (item->file &&
         kestro_vfs_path_is_ancestor(kestro_file_get_path(folder), kestro_file_get_path(item->file.get()))))
      return item.get();
  }
  return nullptr;
}

}  // namespace

void kestro_tree::schedule_load(KestroTreeModel* self, Item* item) {
  // The contents also mark that a load was asked for, so further requests do nothing until they
  // are dropped.
  if (item->contents) return;
  item->contents = std::make_unique<Item::Contents>();
  item->contents->load = glue::idle(G_PRIORITY_HIGH, [self, item] { load(self, item); });
}

static void kestro_tree_model_class_init(KestroTreeModelClass* klass) {
  glue::install_properties<Model>(
      klass,
      {{g_param_spec_boolean("case-sensitive", "case-sensitive", "case-sensitive", TRUE, glue::kReadWrite),
        [](Model* self) { return self->state.case_sensitive; }, set_case_sensitive}});
}

static void kestro_tree_model_init(KestroTreeModel* self) {
  auto& s = self->state;
  // Marks the iterators of this model, so that those of another can be told apart.
  s.stamp = static_cast<int>(g_random_int());
  // The rows appear in this order, and volume_appeared counts on the file system being last. A
  // folder that cannot be had is left out.
  for (const auto& path :
       {kestro_vfs_path_get_for_home(), kestro_vfs_path_get_for_trash(), kestro_vfs_path_get_for_root()}) {
    const auto folder = kestro_file_get_for_path(path.get(), nullptr);
    if (!folder) continue;
    if (kestro_file_is_trashed(folder.get())) s.trash = KestroWatchedFile(folder.get());
    insert_row(self, &s.root, s.root.children.size(), folder.get());
  }

  // Set up after the fixed rows, since a volume finds its place by counting from the last of them.
  s.volumes.emplace(KestroRemovableVolumes::Listener{.appeared = std::bind_front(volume_appeared, self),
                                                     .changed = on_row_of_volume(self, volume_changed),
                                                     .disappeared = on_row_of_volume(self, remove_row)});
  glue::on(s.volumes->manager(), "volume-pre-unmount", self, on_row_of_volume(self, release_volume));

  s.relay = kestro_file_monitor_get_default();
  glue::on(s.relay.get(), "files-changed", self,
           [self](const KestroFileList& files) { files_changed(self, files); });

  // Kept as data of the model, so that the source of the binding lasts as long as its target.
  const auto& preferences = glue::set_data(self, "kestro-preferences", kestro_preferences_get());
  qel_binding_new(preferences.get(), "misc-case-sensitive", self, "case-sensitive");
}

glue::Ref<KestroTreeModel> kestro_tree_model_get_default() {
  return glue::shared_instance<KestroTreeModel>(KESTRO_TYPE_TREE_MODEL);
}

void kestro_tree_model_set_visible_func(KestroTreeModel* model, KestroTreeModelVisibleFunc function,
                                        gconstpointer owner) {
  // Taking out the old entry leaves one for each owner and moves it to the end, where it is in
  // charge. The rows do not change until the caller refilters.
  kestro_tree_model_unset_visible_func(model, owner);
  model->state.visible_funcs.emplace_back(owner, std::move(function));
}

void kestro_tree_model_unset_visible_func(KestroTreeModel* model, gconstpointer owner) {
  std::erase_if(model->state.visible_funcs, [owner](const auto& entry) { return entry.first == owner; });
}

void kestro_tree_model_refilter(KestroTreeModel* model) {
  refilter(model, &model->state.root);
}

void kestro_tree_model_cleanup(KestroTreeModel* model) {
  // One timer serves all the calls that come while it waits. Rows are judged when it fires, so one
  // that is shown again within the half second keeps its children.
  if (model->state.cleanup_timer) return;
  model->state.cleanup_timer = glue::timeout(G_PRIORITY_LOW, kCleanupMilliseconds,
                                             [model] { release_unseen_rows(model, &model->state.root); });
}

KestroTreeMatch kestro_tree_model_find(KestroTreeModel* model, KestroFile* folder, GtkTreePath* near,
                                       GtkTreeIter* iter) {
  Item* item = choose_branch(model, folder, near);
  // The iterator is left as it was when nothing is found.
  if (!item) return KestroTreeMatch::kNone;
  while (Item* deeper = step_toward(model, item, folder)) item = deeper;
  *iter = iter_of(model, item);
  if (item->file == folder) return KestroTreeMatch::kExact;
  // The walk ended above the folder. With a placeholder, the rows below are yet to come and a
  // later search may get further; without one, the next step has no row.
  return item->has_placeholder() ? KestroTreeMatch::kUnloadedAncestor : KestroTreeMatch::kLastAncestor;
}
