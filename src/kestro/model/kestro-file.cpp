// The file object's life: the cache, loading, watching and renaming.
#include <algorithm>
#include <deque>
#include <thread>

#include "glue/glue.h"
#include "glue/room.h"
#include "kestro-vfs/io/kestro-vfs-os.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"
#include "kestro/model/kestro-file-cache.h"
#include "kestro/model/kestro-file-monitor.h"
#include "kestro/model/kestro-file-private.h"
#include "kestro/model/kestro-parallel.h"
#include "kestrox/kestrox.h"

static void file_info_init(KestroxFileInfoIface* iface);
GLUE_DEFINE_TYPE(KestroFile, kestro_file, G_TYPE_OBJECT, {KESTROX_TYPE_FILE_INFO, file_info_init})

namespace {

constexpr guint32 kLinkCheckInterval = 9;  // tenths of a second

guint destroy_signal;

KestroFileCache& cache() {
  return KestroFileCache::instance();
}

guint32 now() {
  return static_cast<guint32>(g_get_monotonic_time() / 100000);
}

// A file that could not be read, like a dangling link, is read again at most once a second. A view asks
// about a file in sight many times in each frame, and one that has just gone makes every read wait for its
// folder's lock, which a job renaming files out of it holds nearly all the time.
bool is_stale(const KestroFile* file) {
  const auto& s = file->state;
  const bool due = now() - s.load_time > kLinkCheckInterval;
  if (kestro_file_is_lazy(file)) return !s.unreadable || due;
  return s.info->type == KESTRO_VFS_FILE_TYPE_SYMLINK && due;
}

// For the same file, seen more closely.
void install_info(KestroFile* file, glue::Ref<KestroVfsInfo> info) {
  file->state.info = std::move(info);
  file->state.measured = false;
  file->state.unreadable = false;
}

// For a file that is no longer what it was.
void replace_info(KestroFile* file, glue::Ref<KestroVfsInfo> info) {
  auto& s = file->state;
  install_info(file, std::move(info));
  ++s.revision;
  if (s.extras) s.extras->content = {};
}

// A folder that took the place of a file, or a file that took a folder's, is another file to whoever holds
// the old object: it sorts elsewhere, it is not what was cut, and the old one's properties are not its own.
// A link and a record that does not know its type yet tell nothing.
bool changes_kind(const KestroVfsInfo* old_info, const KestroVfsInfo* info) {
  const auto known = [](KestroVfsFileType type) {
    return type != KESTRO_VFS_FILE_TYPE_UNKNOWN && type != KESTRO_VFS_FILE_TYPE_SYMLINK;
  };
  return known(old_info->type) && known(info->type) &&
         (old_info->type == KESTRO_VFS_FILE_TYPE_DIRECTORY) != (info->type == KESTRO_VFS_FILE_TYPE_DIRECTORY);
}

void take_info(KestroFile* file, KestroVfsInfo* info) {
  if (!kestro_vfs_info_matches(file->state.info.get(), info)) {
    replace_info(file, glue::retain(info));
    kestro_file_emit_changed(file);
  } else if (kestro_file_is_lazy(file)) {
    install_info(file, glue::retain(info));
  }
}

void start_watching(KestroFile* file) {
  // Also after "deleted" the disk is asked: by now another file may have taken the name.
  const auto on_event = [file](KestroVfsMonitorEvent, KestroVfsPath* watched, KestroVfsPath* path) {
    if (kestro_vfs_path_equal(watched, path)) kestro_file_reload(file);
  };
  kestro_file_extras(file).watch = KestroVfsWatch::file(file->state.path.get(), on_event);
}

// Returns false when that has happened before.
bool retire(KestroFile* file) {
  auto& s = file->state;
  if (std::exchange(s.destroyed, true)) return false;
  if (s.path) cache().erase(file);
  if (s.extras) s.extras->watch.reset();
  return true;
}

void move_to(KestroFile* file, KestroVfsPath* path) {
  auto& s = file->state;
  if (kestro_vfs_path_equal(s.path.get(), path)) return;
  // The name was free on disk, so an object that still bears it is left over from a deleted file.
  if (KestroFile* leftover = kestro_file_cache_lookup(path)) kestro_file_destroy(leftover);
  if (!s.destroyed) cache().erase(file);
  s.path = glue::retain(path);
  if (s.destroyed) return;
  cache().insert(file);
  if (s.extras && s.extras->watch_count > 0) start_watching(file);
}

void finish_rename(KestroFile* file, glue::Ref<KestroVfsInfo> info) {
  const auto alive = glue::retain(file);
  const auto old_path = file->state.path;
  move_to(file, info->path.get());
  if (!kestro_vfs_path_equal(old_path.get(), info->path.get()))
    kestro_file_moved({{old_path, info->path, info->type == KESTRO_VFS_FILE_TYPE_DIRECTORY}});
  replace_info(file, std::move(info));
  kestrox_file_info_renamed(KESTROX_FILE_INFO(file));
  kestro_file_emit_changed(file);
}

void dispose(GObject* object) {
  if (retire(KESTRO_FILE(object))) g_signal_emit(object, destroy_signal, 0);
  G_OBJECT_CLASS(kestro_file_parent_class)->dispose(object);
}

bool has_mime_type(KestroFile* file, std::string_view name) {
  const auto database = kestro_vfs_mime_database_get_default();
  for (const auto& type :
       kestro_vfs_mime_database_get_infos_for_info(database.get(), kestro_file_get_mime_info(file)))
    if (name == kestro_vfs_mime_info_get_name(type.get())) return true;
  return false;
}

KestroVfsPath* path_of(KestroxFileInfo* file) {
  return KESTRO_FILE(file)->state.path.get();
}

}  // namespace

static void file_info_init(KestroxFileInfoIface* iface) {
  iface->get_name = [](KestroxFileInfo* file) { return g_strdup(kestro_vfs_path_get_name(path_of(file))); };
  iface->get_uri = [](KestroxFileInfo* file) {
    return g_strdup(kestro_vfs_path_dup_uri(path_of(file)).c_str());
  };
  iface->get_parent_uri = [](KestroxFileInfo* file) {
    const KestroVfsPath* parent = kestro_vfs_path_get_parent(path_of(file));
    return parent ? g_strdup(kestro_vfs_path_dup_uri(parent).c_str()) : nullptr;
  };
  iface->get_uri_scheme = [](KestroxFileInfo* file) {
    return g_strdup(kestro_vfs_path_is_trash(path_of(file)) ? "trash" : "file");
  };
  iface->get_mime_type = [](KestroxFileInfo* file) {
    return g_strdup(kestro_vfs_mime_info_get_name(kestro_file_get_mime_info(KESTRO_FILE(file))));
  };
  iface->has_mime_type = [](KestroxFileInfo* file, const char* name) -> gboolean {
    return has_mime_type(KESTRO_FILE(file), name);
  };
  iface->is_directory = [](KestroxFileInfo* file) -> gboolean {
    return kestro_file_is_directory(KESTRO_FILE(file));
  };
  iface->get_vfs_info = [](KestroxFileInfo* file) {
    return kestro_vfs_info_ref(kestro_file_get_info(KESTRO_FILE(file)));
  };
  iface->changed = [](KestroxFileInfo* file) {
    KESTRO_FILE(file)->state.thumb_state = KESTRO_FILE_THUMB_STATE_UNKNOWN;
    kestro_file_monitor_file_changed(KESTRO_FILE(file));
  };
}

static void kestro_file_class_init(KestroFileClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = dispose;
  glue::install_properties<KestroFile>(
      klass, {{g_param_spec_string("string-representation", "String Representation",
                                   "String representation of this object instance", nullptr, glue::kReadable),
               kestro_file_dup_uri}});
  destroy_signal = g_signal_new("destroy", G_TYPE_FROM_CLASS(klass),
                                G_SIGNAL_RUN_CLEANUP | G_SIGNAL_NO_RECURSE | G_SIGNAL_NO_HOOKS, 0, nullptr,
                                nullptr, nullptr, G_TYPE_NONE, 0);
}

static void kestro_file_init(KestroFile* /*self*/) {}

GType kestro_file_list_get_type() {
  static const GType type = glue::register_boxed<KestroFileList>("KestroFileList");
  return type;
}

namespace {

// A big list is often the last to hold files that have been deleted.
constexpr size_t kBigList = 10'000;

// Finalizing a file takes a microsecond or two, so a million of them would hold the window for seconds.
constexpr gint64 kReleaseMicroseconds = 5'000;
constexpr size_t kReleasedAtOnce = 256;
// Handing memory back locks the heap for as long as it takes, and a million files' worth takes a sixth of
// a second: so it is handed back as it comes free.
constexpr size_t kReleasedPerHandBack = 16'384;
constexpr guint kHandBackAfterMilliseconds = 200;

struct Releasing {
  struct List {
    std::unique_ptr<KestroFileList> files;
    size_t released = 0;  // from the start
  };
  std::deque<List> lists;
  size_t since_hand_back = 0;
  glue::Source idle;
  glue::Source after;
};

Releasing& releasing() {
  static auto& state = *new Releasing;  // never destroyed, like the cache
  return state;
}

bool release_portion() {
  auto& r = releasing();
  const gint64 deadline = g_get_monotonic_time() + kReleaseMicroseconds;
  while (!r.lists.empty() && g_get_monotonic_time() < deadline) {
    Releasing::List& list = r.lists.front();
    KestroFileList& files = *list.files;
    const size_t end = std::min(files.size(), list.released + kReleasedAtOnce);
    while (list.released < end) files[list.released++].reset();
    glue::merge_freed_blocks();
    if (list.released == files.size()) r.lists.pop_front();
    if ((r.since_hand_back += kReleasedAtOnce) >= kReleasedPerHandBack) {
      r.since_hand_back = 0;
      glue::hand_back_memory_soon();
    }
  }
  if (!r.lists.empty()) return true;
  r.since_hand_back = 0;
  glue::hand_back_memory_soon();
  // What the files' going sets free after them, as the views and the job let go of what they kept for the
  // files, is handed back a moment later.
  r.after = glue::timeout(G_PRIORITY_LOW, kHandBackAfterMilliseconds, [] {
    glue::hand_back_memory_soon();
    return false;
  });
  return false;
}

// Lets go of the files a few milliseconds at a time, whenever the main loop has nothing else to do.
//
// They go in the order of their addresses, so that each one's memory joins the free block that the one
// before left: the heap stays a few big blocks, cheap to merge and to hand back, where the order of the
// list would leave a million small holes among the files still there. Sorting touches only the pointers,
// so a thread does it.
void release_soon(std::unique_ptr<KestroFileList> list) {
  std::thread([list = list.release()] {
    std::ranges::sort(*list, std::less<>(), [](const glue::Ref<KestroFile>& file) { return file.get(); });
    g_idle_add_full(
        G_PRIORITY_LOW,
        [](gpointer data) {
          auto& r = releasing();
          r.lists.push_back({std::unique_ptr<KestroFileList>(static_cast<KestroFileList*>(data))});
          if (!r.idle) r.idle = glue::idle(G_PRIORITY_LOW, release_portion);
          return G_SOURCE_REMOVE;
        },
        list, nullptr);
  }).detach();
}

}  // namespace

KestroSharedFileList::KestroSharedFileList(KestroFileList files) {
  if (files.empty()) return;
  if (files.size() < kBigList) {
    files_ = std::make_shared<const KestroFileList>(std::move(files));
    return;
  }
  files_.reset(new KestroFileList(std::move(files)),
               [](KestroFileList* list) { release_soon(std::unique_ptr<KestroFileList>(list)); });
}

const KestroFileList& KestroSharedFileList::files() const {
  static const KestroFileList kNone;
  return files_ ? *files_ : kNone;
}

bool KestroSharedFileList::operator==(const KestroSharedFileList& other) const {
  return files_ == other.files_ || files() == other.files();
}

GType kestro_shared_file_list_get_type() {
  static const GType type = glue::register_boxed<KestroSharedFileList>("KestroSharedFileList");
  return type;
}

glue::Ref<KestroFile> kestro_file_get_for_info(KestroVfsInfo* info) {
  if (auto file = glue::retain(cache().find(info->path.get()))) {
    if (!changes_kind(file->state.info.get(), info)) {
      take_info(file.get(), info);
      return file;
    }
    kestro_file_destroy(file.get());
  }
  auto file = glue::adopt(glue::create<KestroFile>(KESTRO_TYPE_FILE));
  file->state.path = info->path;
  file->state.info = glue::retain(info);
  cache().insert(file.get());
  return file;
}

glue::Ref<KestroFile> kestro_file_get_for_path(KestroVfsPath* path, GError** error) {
  if (KestroFile* file = kestro_file_cache_lookup(path)) return glue::retain(file);
  // The type that an old listing left in the path would vouch for a file that may be gone.
  _kestro_vfs_path_set_dtype(path, KESTRO_VFS_FILE_TYPE_UNKNOWN);
  const auto info = kestro_vfs_info_new_for_path_lazy(path, error);
  if (!info) return nullptr;
  auto file = kestro_file_get_for_info(info.get());
  file->state.load_time = now();
  return file;
}

glue::Ref<KestroFile> kestro_file_get_for_uri(const std::string& uri, GError** error) {
  const auto path = kestro_vfs_path_new(uri, error);
  return path ? kestro_file_get_for_path(path.get(), error) : nullptr;
}

glue::Ref<KestroFile> kestro_file_get_parent(KestroFile* file, GError** error) {
  if (KestroVfsPath* parent = kestro_vfs_path_get_parent(file->state.path.get()))
    return kestro_file_get_for_path(parent, error);
  g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_NOENT, _("The root folder has no parent"));
  return nullptr;
}

KestroFile* kestro_file_cache_lookup(const KestroVfsPath* path) {
  return cache().find(path);
}

KestroFileExtras& kestro_file_extras(KestroFile* file) {
  auto& extras = file->state.extras;
  if (!extras) extras = std::make_unique<KestroFileExtras>();
  return *extras;
}

KestroVfsInfo* kestro_file_edit_info(KestroFile* file) {
  auto& info = file->state.info;
  if (info->ref_count.load() > 1) info = kestro_vfs_info_copy(info.get());
  return info.get();
}

void kestro_file_emit_changed(KestroFile* file) {
  kestrox_file_info_changed(KESTROX_FILE_INFO(file));
}

void kestro_file_watch(KestroFile* file) {
  if (kestro_file_extras(file).watch_count++ == 0 && !file->state.destroyed) start_watching(file);
}

void kestro_file_unwatch(KestroFile* file) {
  KestroFileExtras& extras = kestro_file_extras(file);
  g_return_if_fail(extras.watch_count > 0);
  if (--extras.watch_count == 0) extras.watch.reset();
}

void kestro_file_reload(KestroFile* file) {
  if (!file->state.destroyed)
    kestro_file_reload_with(file, kestro_vfs_info_new_for_path(file->state.path.get(), nullptr));
}

void kestro_file_reload_with(KestroFile* file, glue::Ref<KestroVfsInfo> info) {
  if (file->state.destroyed) return;
  if (!info || changes_kind(file->state.info.get(), info.get())) return kestro_file_destroy(file);
  replace_info(file, std::move(info));
  file->state.load_time = now();
  kestro_file_emit_changed(file);
}

void kestro_file_destroy(KestroFile* file) {
  if (!retire(file)) return;
  const auto alive = glue::retain(file);
  kestro_file_monitor_file_destroyed(file);
  g_signal_emit(file, destroy_signal, 0);
  g_object_run_dispose(G_OBJECT(file));
}

void kestro_file_prepare_reload(KestroFilePendingInfo& pending, const KestroFile* file) {
  pending = {};
  if (file && is_stale(file)) pending.path = file->state.path;
}

void kestro_file_load_pending_info(KestroFilePendingInfo& pending) {
  if (pending.path) pending.info = kestro_vfs_info_new_for_path(pending.path.get(), nullptr);
}

bool kestro_file_apply_pending_info(KestroFilePendingInfo& pending, KestroFile* file) {
  KestroFilePendingInfo loaded = std::exchange(pending, {});
  // A record that was completed meanwhile is the newer one.
  if (!file || !loaded.path || !is_stale(file) ||
      !kestro_vfs_path_equal(loaded.path.get(), file->state.path.get()))
    return false;
  file->state.load_time = now();
  file->state.unreadable = !loaded.info;
  if (!loaded.info) return false;
  install_info(file, std::move(loaded.info));
  return true;
}

void kestro_file_refresh_info(KestroFile* file) {
  if (!is_stale(file)) return;
  if (kestro_file_answers_quickly()) return kestro_file_complete_quickly(file);
  file->state.load_time = now();
  auto info = kestro_vfs_info_new_for_path(file->state.path.get(), nullptr);
  file->state.unreadable = !info;
  if (info) install_info(file, std::move(info));
}

void kestro_file_list_refresh_info(const KestroFileList& files) {
  std::vector<KestroFilePendingInfo> pending(files.size());
  for (size_t i = 0; i < files.size(); ++i) kestro_file_prepare_reload(pending[i], files[i].get());
  kestro_parallel_for(files.size(), [&](size_t i) { kestro_file_load_pending_info(pending[i]); });
  for (size_t i = 0; i < files.size(); ++i) kestro_file_apply_pending_info(pending[i], files[i].get());
}

void kestro_file_list_check(const KestroFileList& files) {
  KestroVfsInfoList infos(files.size());
  kestro_parallel_for(files.size(), [&](size_t i) {
    infos[i] = kestro_vfs_info_new_for_path(files[i]->state.path.get(), nullptr);
  });
  for (size_t i = 0; i < files.size(); ++i) {
    // A handler of an earlier file may have renamed or destroyed this one.
    if (infos[i] && kestro_file_cache_lookup(infos[i]->path.get()) == files[i].get())
      take_info(files[i].get(), infos[i].get());
  }
}

void kestro_file_mark_incomplete(KestroFile* file) {
  KestroVfsInfo* info = kestro_file_edit_info(file);
  info->flags |= KESTRO_VFS_FILE_FLAGS_INCOMPLETE;
  info->type = KESTRO_VFS_FILE_TYPE_UNKNOWN;
  file->state.measured = false;
  file->state.unreadable = false;
}

void kestro_file_assume_directory(KestroFile* file) {
  const KestroVfsFileType type = file->state.info->type;
  if (type == KESTRO_VFS_FILE_TYPE_UNKNOWN || type == KESTRO_VFS_FILE_TYPE_SYMLINK)
    kestro_file_edit_info(file)->type = KESTRO_VFS_FILE_TYPE_DIRECTORY;
}

bool kestro_file_needs_refresh(const KestroFile* file) {
  if (!is_stale(file)) return false;
  const KestroVfsInfo* info = file->state.info.get();
  return info->type == KESTRO_VFS_FILE_TYPE_UNKNOWN || info->type == KESTRO_VFS_FILE_TYPE_SYMLINK ||
         _kestro_vfs_info_is_launcher(info);
}

bool kestro_file_execute(KestroFile* file, GdkScreen* screen, const KestroVfsPathList& arguments,
                         GError** error) {
  return kestro_vfs_info_execute(kestro_file_get_info(file), screen, arguments, nullptr, error);
}

bool kestro_file_rename(KestroFile* file, const std::string& name, GError** error) {
  // Complete, because only then is it known whether this is a launcher, which keeps its file name.
  auto info = kestro_vfs_info_copy(kestro_file_get_info(file));
  if (!kestro_vfs_info_rename(info.get(), name.c_str(), error)) return false;
  finish_rename(file, std::move(info));
  return true;
}

bool kestro_file_undo_rename(KestroFile* file, const KestroVfsInfo* before, GError** error) {
  // A launcher's rename changed its content and left its file name alone.
  if (kestro_vfs_path_equal(file->state.path.get(), before->path.get()))
    return kestro_file_rename(file, before->display_name, error);

  if (!kestro_vfs_os_rename_no_replace(kestro_vfs_path_dup_string(file->state.path.get()),
                                       kestro_vfs_path_dup_string(before->path.get()))) {
    glue::set_errno_error(error, errno);
    return false;
  }
  auto info = kestro_vfs_info_new_for_path(before->path.get(), nullptr);
  finish_rename(file, info ? std::move(info) : kestro_vfs_info_copy(before));
  return true;
}

bool kestro_file_set_custom_icon(KestroFile* file, const std::string& icon, GError** error) {
  kestro_file_refresh_info(file);
  if (!kestro_vfs_info_set_custom_icon(kestro_file_edit_info(file), icon.c_str(), error)) return false;
  kestro_file_emit_changed(file);
  return true;
}
