#include "kestro/model/kestro-folder.h"

#include <algorithm>
#include <thread>

#include "glue/glue.h"
#include "glue/room.h"
#include "kestro-vfs/jobs/kestro-vfs-operations.h"
#include "kestro-vfs/kestro-vfs.h"
#include "kestro/model/kestro-file-cache.h"
#include "kestro/model/kestro-file-monitor.h"
#include "kestro/model/kestro-file-private.h"
#include "kestro/model/kestro-file-table.h"

namespace {

// The folder's files in order of arrival. A removal leaves a hole, and the holes close when the list is read,
// so that a run of removals costs one pass; or once they outnumber the members, so that what a folder of a
// million files held goes with them.
class Members {
 public:
  const KestroFileList& list() {
    if (holes_ > 0) close_holes();
    return files_;
  }

  bool contains(const KestroFile* file) { return places().find(file).has_value(); }

  void assign(KestroFileList files) {
    *this = {};
    files_ = std::move(files);
  }

  void add(const glue::Ref<KestroFile>& file) {
    if (holes_ > files_.size() / 2) close_holes();
    if (places_) places_->set(file.get(), files_.size());
    files_.push_back(file);
  }

  // Null when the file is no member.
  glue::Ref<KestroFile> remove(const KestroFile* file) {
    const auto place = places().erase(file);
    if (!place) return nullptr;
    glue::Ref<KestroFile> member = std::move(files_[*place]);
    if (++holes_ > 3 * places_->size()) close_holes();
    return member;
  }

 private:
  using Places = KestroFileTable<size_t>;

  // Built when first needed, so that merely listing a folder does not pay for it.
  Places& places() {
    if (!places_) {
      places_.emplace().reserve(files_.size());
      for (size_t i = 0; i < files_.size(); ++i) places_->set(files_[i].get(), i);
    }
    return *places_;
  }

  // The places are built anew for what is left, since the list never shrinks.
  void close_holes() {
    std::erase(files_, nullptr);
    glue::give_back_room(files_);
    holes_ = 0;
    places_.reset();
  }

  KestroFileList files_;
  std::optional<Places> places_;  // exists whenever there are holes
  size_t holes_ = 0;
};

}  // namespace

struct KestroFolder {
  GtkObject parent;
  struct State {
    glue::Ref<KestroFile> directory;
    glue::Ref<KestroFileMonitor> relay;
    Members files;
    glue::Error error;
    KestroVfsWatch watch;
    glue::Connection file_changed;
    glue::Connection file_destroyed;  // disconnected once the folder is destroyed

    // Events that wait, in order, behind a deletion whose name a thread looks up first: on this thread,
    // looking up a name that has gone waits for the folder's lock, which a job renaming in the folder holds
    // nearly all the time.
    std::vector<std::pair<KestroVfsMonitorEvent, glue::Ref<KestroVfsPath>>> waiting;
    bool looking = false;
  } state;
};
GLUE_DEFINE_TYPE(KestroFolder, kestro_folder, GTK_TYPE_OBJECT)

namespace {

constexpr const char* kFolderKey = "kestro-folder";

guint error_signal;
guint files_added_signal;
guint files_removed_signal;

bool is_destroyed(KestroFolder* self) {
  return !self->state.file_destroyed;
}

void announce(KestroFolder* self, guint signal, const KestroFileList& files) {
  if (!files.empty()) g_signal_emit(self, signal, 0, &files);
}

// A file that was read again: gone, or replaced by another kind of file, which is a new file object.
void take_in(KestroFolder* self, KestroVfsPath* path, glue::Ref<KestroFile> file) {
  auto& s = self->state;
  if (file && kestro_file_is_destroyed(file.get()) && !is_destroyed(self))
    file = kestro_file_get_for_path(path, nullptr);
  if (!file || file == s.directory || kestro_vfs_path_equal(path, kestro_file_get_path(s.directory.get())) ||
      kestro_file_is_destroyed(file.get()) || s.files.contains(file.get()))
    return;
  s.files.add(file);
  announce(self, files_added_signal, {file});
}

// A "deleted" is checked against the disk like any other event: by now the name may be in use again.
void take_event(KestroFolder* self, KestroVfsMonitorEvent event, KestroVfsPath* path) {
  auto file = glue::retain(kestro_file_cache_lookup(path));
  if (file)
    kestro_file_reload(file.get());
  else if (event != KESTRO_VFS_MONITOR_EVENT_DELETED)
    file = kestro_file_get_for_path(path, nullptr);
  take_in(self, path, std::move(file));
}

// What a thread found of the names told deleted, with the events that came after them, handed over in order
// a few milliseconds at a time.
struct Lookup {
  glue::Ref<KestroFolder> folder;
  std::vector<std::pair<KestroVfsMonitorEvent, glue::Ref<KestroVfsPath>>> events;
  std::vector<glue::Ref<KestroVfsInfo>> infos;  // for each deletion; null where the name has gone
  size_t next = 0;
};

// A few milliseconds, but never fewer events than this, or a reader of the folder's list between two portions
// could make each portion pay for rebuilding the places of all the files.
constexpr gint64 kHandOverMicroseconds = 10'000;
constexpr size_t kFewestHandedOver = 64;

void look_up_waiting(KestroFolder* self);

gboolean hand_over(gpointer data) {
  auto& lookup = *static_cast<Lookup*>(data);
  KestroFolder* self = lookup.folder.get();
  const gint64 deadline = g_get_monotonic_time() + kHandOverMicroseconds;
  for (size_t handed = 0; lookup.next < lookup.events.size() &&
                          (handed < kFewestHandedOver || g_get_monotonic_time() < deadline);
       ++lookup.next, ++handed) {
    if (is_destroyed(self)) break;
    const auto& [event, path] = lookup.events[lookup.next];
    if (event != KESTRO_VFS_MONITOR_EVENT_DELETED) {
      take_event(self, event, path.get());
      continue;
    }
    auto file = glue::retain(kestro_file_cache_lookup(path.get()));
    glue::Ref<KestroVfsInfo>& info = lookup.infos[lookup.next];
    if (!file || !info) {
      if (file) kestro_file_destroy(file.get());
      continue;
    }
    kestro_file_reload_with(file.get(), std::move(info));
    take_in(self, path.get(), std::move(file));
  }
  if (lookup.next < lookup.events.size() && !is_destroyed(self)) return G_SOURCE_CONTINUE;
  self->state.looking = false;
  look_up_waiting(self);
  return G_SOURCE_REMOVE;
}

void look_up_waiting(KestroFolder* self) {
  auto& s = self->state;
  if (s.looking || s.waiting.empty() || is_destroyed(self)) return;
  s.looking = true;
  auto* lookup = new Lookup{glue::retain(self), std::exchange(s.waiting, {}), {}};
  kestro_vfs_hold();
  std::thread([lookup] {
    lookup->infos.reserve(lookup->events.size());
    for (const auto& [event, path] : lookup->events) {
      const bool deleted = event == KESTRO_VFS_MONITOR_EVENT_DELETED;
      lookup->infos.push_back(deleted ? kestro_vfs_info_new_for_path(path.get(), nullptr) : nullptr);
    }
    kestro_vfs_let_go();
    // Not a glue::Source, whose last reference this thread could drop after the main loop is done with it:
    // the lookup holds the folder, which is let go of on the main thread alone.
    g_idle_add_full(G_PRIORITY_DEFAULT, hand_over, lookup,
                    [](gpointer data) { delete static_cast<Lookup*>(data); });
  }).detach();
}

void on_event(KestroFolder* self, KestroVfsMonitorEvent event, KestroVfsPath* path) {
  const auto alive = glue::retain(self);
  auto& s = self->state;
  const bool doubtful = event == KESTRO_VFS_MONITOR_EVENT_DELETED && kestro_file_cache_lookup(path) &&
                        !kestro_vfs_path_equal(path, kestro_file_get_path(s.directory.get()));
  if (!doubtful && !s.looking && s.waiting.empty()) return take_event(self, event, path);
  s.waiting.emplace_back(event, glue::retain(path));
  look_up_waiting(self);
}

void on_file_destroyed(KestroFolder* self, KestroFile* file) {
  auto& s = self->state;
  const auto alive = glue::retain(self);
  if (file == s.directory) return gtk_object_destroy(GTK_OBJECT(self));

  const KestroVfsPath* parent = kestro_vfs_path_get_parent(kestro_file_get_path(file));
  if (!parent || !kestro_vfs_path_equal(parent, kestro_file_get_path(s.directory.get()))) return;
  if (auto member = s.files.remove(file)) announce(self, files_removed_signal, {std::move(member)});
}

// Adds to `completed` the files that have a complete record from earlier, which a lazy one cannot update.
KestroFileList files_for_listing(KestroVfsInfoList listing, KestroFileList& completed) {
  constexpr size_t kLookAhead = 8;
  KestroFileCache& cache = KestroFileCache::instance();
  cache.reserve(listing.size());
  KestroFileList files;
  files.reserve(listing.size());
  for (size_t i = 0; i < listing.size(); ++i) {
    if (i + kLookAhead < listing.size()) cache.prefetch(listing[i + kLookAhead]->path.get());
    files.push_back(kestro_file_get_for_info(std::exchange(listing[i], nullptr).get()));
    if (!kestro_file_is_lazy(files.back().get())) completed.push_back(files.back());
  }
  return files;
}

void merge_listing(KestroFolder* self, KestroFileList listed) {
  Members& members = self->state.files;
  KestroFileList added;
  KestroFileList removed;
  if (listed != members.list()) {
    Members present;
    present.assign(std::move(listed));
    for (const auto& file : present.list())
      if (!members.contains(file.get())) added.push_back(file);
    for (const auto& file : members.list())
      if (!present.contains(file.get())) removed.push_back(file);
  }
  for (const auto& file : added) members.add(file);
  announce(self, files_added_signal, added);
  std::erase_if(removed, [&](const auto& file) { return !members.remove(file.get()); });
  announce(self, files_removed_signal, removed);
}

void take_listing(KestroFolder* self, KestroVfsInfoList listing, bool first) {
  KestroFileList completed;
  KestroFileList files = files_for_listing(std::move(listing), completed);
  if (first)
    self->state.files.assign(std::move(files));  // nobody listens yet
  else
    merge_listing(self, std::move(files));
  kestro_file_list_check(completed);
}

void load(KestroFolder* self, bool first) {
  auto& s = self->state;
  KestroVfsPath* path = kestro_file_get_path(s.directory.get());
  // The watch comes first, or whatever changes during the listing would be missed.
  s.watch =
      KestroVfsWatch::directory(path, [self](KestroVfsMonitorEvent event, auto*, KestroVfsPath* event_path) {
        on_event(self, event, event_path);
      });

  if (auto listing = kestro_vfs_list_directory_lazy(path, s.error.out())) {
    take_listing(self, std::move(*listing), first);
  } else {
    s.watch.reset();
    // A copy, because a handler may reload.
    g_signal_emit(self, error_signal, 0, glue::Error::copy(s.error.get()).get());
  }
}

void destroy(GtkObject* object) {
  auto* self = KESTRO_FOLDER(object);
  auto& s = self->state;
  if (!is_destroyed(self)) g_object_set_data(G_OBJECT(s.directory.get()), kFolderKey, nullptr);
  s.watch.reset();
  s.file_changed.reset();
  s.file_destroyed.reset();
  GTK_OBJECT_CLASS(kestro_folder_parent_class)->destroy(object);
}

}  // namespace

static void kestro_folder_class_init(KestroFolderClass* klass) {
  GTK_OBJECT_CLASS(klass)->destroy = destroy;
  glue::install_properties<KestroFolder>(
      klass, {{g_param_spec_boolean("loading", "loading", "loading", false, glue::kReadable),
               kestro_folder_get_loading}});

  const auto add_signal = [klass](const char* name) {
    return g_signal_new(name, G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST, 0, nullptr, nullptr, nullptr,
                        G_TYPE_NONE, 1, G_TYPE_POINTER);
  };
  error_signal = add_signal("error");
  files_added_signal = add_signal("files-added");
  files_removed_signal = add_signal("files-removed");
}

static void kestro_folder_init(KestroFolder* /*self*/) {}

glue::Ref<KestroFolder> kestro_folder_get_for_file(KestroFile* directory) {
  if (auto folder =
          glue::retain(static_cast<KestroFolder*>(g_object_get_data(G_OBJECT(directory), kFolderKey)))) {
    if (folder->state.error) kestro_folder_reload(folder.get());  // nothing watches it, so try again
    return folder;
  }

  auto folder = glue::sink(glue::create<KestroFolder>(KESTRO_TYPE_FOLDER));
  KestroFolder* self = folder.get();
  auto& s = self->state;
  s.directory = glue::retain(directory);
  s.relay = kestro_file_monitor_get_default();
  s.file_changed = glue::connect(s.relay.get(), "file-changed", [self](KestroFile* file) {
    if (file == self->state.directory) kestro_folder_reload(self);
  });
  s.file_destroyed = glue::connect(s.relay.get(), "file-destroyed",
                                   [self](KestroFile* file) { on_file_destroyed(self, file); });
  g_object_set_data(G_OBJECT(directory), kFolderKey, self);
  load(self, true);
  return folder;
}

KestroFile* kestro_folder_get_corresponding_file(KestroFolder* folder) {
  return folder->state.directory.get();
}

const KestroFileList& kestro_folder_get_files(KestroFolder* folder) {
  return folder->state.files.list();
}

bool kestro_folder_contains(KestroFolder* folder, const KestroFile* file) {
  return folder->state.files.contains(file);
}

const GError* kestro_folder_get_error(KestroFolder* folder) {
  return folder->state.error.get();
}

bool kestro_folder_get_loading(KestroFolder* /*folder*/) {
  return false;
}

void kestro_folder_reload(KestroFolder* folder) {
  if (is_destroyed(folder)) return;
  const auto alive = glue::retain(folder);
  load(folder, false);
  g_object_notify(G_OBJECT(folder), "loading");
}
