#include "kestro-vfs/io/kestro-vfs-io-trash.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <charconv>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "glue/cut.h"
#include "glue/fd.h"
#include "glue/glue.h"
#include "kestro-vfs/core/kestro-vfs-errors.h"
#include "kestro-vfs/core/kestro-vfs-util.h"
#include "kestro-vfs/io/kestro-vfs-io-identity.h"
#include "kestro-vfs/io/kestro-vfs-io-local.h"
#include "kestro-vfs/io/kestro-vfs-io-ops.h"
#include "kestro-vfs/io/kestro-vfs-os.h"
#include "kestro-vfs/kestro-vfs-private.h"
#include "kestro-vfs/system/kestro-vfs-monitor.h"
#include "libmivo4util/mivo-utils.h"

namespace {

using Path = glue::Ref<KestroVfsPath>;

constexpr unsigned kHomeCan = 0;  // the only one
constexpr guint kPollIntervalMs = 5000;
constexpr std::string_view kRecordHeader = "[Trash Info]";

// How the "files" folder looked at a poll.
struct Snapshot {
  time_t seconds = 0;
  long nanoseconds = 0;
  bool empty = true;

  bool operator==(const Snapshot&) const = default;
};

struct Can {
  // Constant between setup and teardown.
  std::string top_folder;  // where relative original names start
  std::string files_folder;
  std::string info_folder;

  std::mutex mutex;  // guards the rest
  Snapshot seen;
  glue::Source poll_timer;

  // Reading the "files" folder waits for whoever renames into it or out of it, as a job with a million items
  // does for minutes, so after the first look the folder is looked at on a thread of its own.
  bool looked = false;
  bool look_asked = false;
  bool closing = false;
  std::condition_variable ask;
  std::thread looker;

  std::string file(const std::string& handle) const { return files_folder + "/" + handle; }
  std::string record(const std::string& handle) const { return info_folder + "/" + handle + ".trashinfo"; }
};

Can* can = nullptr;

void announce_change() {
  kestro_vfs_monitor_feed(KESTRO_VFS_MONITOR_EVENT_CHANGED, kestro_vfs_path_get_for_trash().get());
}

Snapshot look_at_trash() {
  Snapshot now;
  if (struct stat status; stat(can->files_folder.c_str(), &status) == 0)
    now = {status.st_mtim.tv_sec, status.st_mtim.tv_nsec, kestro_vfs_os_folder_is_empty(can->files_folder)};
  return now;
}

// With the lock held.
void take_look(const Snapshot& now) {
  can->looked = true;
  if (std::exchange(can->seen, now) != now) announce_change();
}

void keep_looking() {
  std::unique_lock lock(can->mutex);
  for (;;) {
    can->ask.wait(lock, [] { return can->closing || can->look_asked; });
    if (can->closing) return;
    can->look_asked = false;
    lock.unlock();
    const Snapshot now = look_at_trash();
    lock.lock();
    take_look(now);
  }
}

// What the last look saw, and a new look on its way, which announces a change of the trash root when it sees
// one. The first look is taken at once.
Snapshot poll_trash() {
  std::unique_lock lock(can->mutex);
  if (!can->poll_timer) {
    can->poll_timer = glue::timeout(G_PRIORITY_LOW, kPollIntervalMs, [] {
      poll_trash();
      return true;
    });
  }
  if (!can->looked) {
    lock.unlock();
    const Snapshot now = look_at_trash();
    lock.lock();
    if (!can->looked) take_look(now);
    return can->seen;
  }
  can->look_asked = true;
  if (!can->looker.joinable())
    can->looker = std::thread(keep_looking);
  else
    can->ask.notify_one();
  return can->seen;
}

bool is_top_level(const KestroVfsPath* path) {
  return !kestro_vfs_path_is_root(path) && kestro_vfs_path_is_root(kestro_vfs_path_get_parent(path));
}

Path path_for_handle(std::string_view handle) {
  return _kestro_vfs_path_child(kestro_vfs_path_get_for_trash().get(),
                                std::to_string(kHomeCan).append("-").append(handle));
}

std::optional<KestroVfsTrashLocation> split_path(const KestroVfsPath* path) {
  if (kestro_vfs_path_is_root(path)) return std::nullopt;
  KestroVfsTrashLocation location;
  for (; !is_top_level(path); path = kestro_vfs_path_get_parent(path)) {
    const std::string name = kestro_vfs_path_get_name(path);
    if (!_kestro_vfs_is_entry_name(name)) return std::nullopt;
    location.relative.insert(0, location.relative.empty() ? name : name + "/");
  }
  const std::string_view top = kestro_vfs_path_get_name_view(path);
  const auto [rest, failure] = std::from_chars(top.begin(), top.end(), location.can);
  if (failure != std::errc{} || rest == top.end() || *rest != '-') return std::nullopt;
  location.handle.assign(rest + 1, top.end());
  if (!_kestro_vfs_is_entry_name(location.handle)) return std::nullopt;
  return location;
}

std::optional<KestroVfsTrashLocation> locate(const KestroVfsPath* path, GError** error) {
  auto location = kestro_vfs_io_trash_parse_path(path, error);
  if (!location || location->can == kHomeCan) return location;
  glue::set_errno_error(error, ENOENT);
  return std::nullopt;
}

std::string below(const std::string& file_name, const std::string& relative) {
  return relative.empty() ? file_name : file_name + "/" + relative;
}

glue::Ref<KestroVfsInfo> root_info(KestroVfsPath* root) {
  const Snapshot now = poll_trash();
  auto info = _kestro_vfs_info_new(glue::retain(root));
  info->type = KESTRO_VFS_FILE_TYPE_DIRECTORY;
  info->mode = KESTRO_VFS_FILE_MODE_USR_ALL;
  info->flags = KESTRO_VFS_FILE_FLAGS_READABLE | KESTRO_VFS_FILE_FLAGS_WRITABLE;
  info->uid = getuid();
  info->gid = getgid();
  info->size = now.empty ? 0 : 4096;
  info->atime = info->mtime = info->ctime = now.seconds;
  info->mime_info = _kestro_vfs_shared().inode_directory;
  _kestro_vfs_info_store_custom_icon(info.get(), now.empty ? "gnome-fs-trash-empty" : "gnome-fs-trash-full");
  _kestro_vfs_info_store_display_name(info.get(), _("Trash"));
  return info;
}

KestroVfsPathList scan_root(bool follow_links, KestroVfsPathList* subfolders) {
  poll_trash();
  KestroVfsPathList items;
  const auto folder = glue::own(g_dir_open(can->files_folder.c_str(), 0, nullptr));
  while (const char* handle = folder ? g_dir_read_name(folder.get()) : nullptr) {
    items.push_back(path_for_handle(handle));
    if (struct stat status; subfolders &&
                            (follow_links ? stat : lstat)(can->file(handle).c_str(), &status) == 0 &&
                            S_ISDIR(status.st_mode))
      subfolders->push_back(items.back());
  }
  return items;
}

// New items.

bool is_taken(const std::string& handle) {
  struct stat status;
  return lstat(can->record(handle).c_str(), &status) == 0 || lstat(can->file(handle).c_str(), &status) == 0;
}

// A record's name must fit where a file's name does, and many file systems allow no more than this.
constexpr size_t kNameLimit = NAME_MAX;
constexpr std::string_view kRecordSuffix = ".trashinfo";
constexpr size_t kNumberRoom = 11;  // "$" and the digits of any number
constexpr size_t kLongestExtension = 32;

bool fits(const std::string& handle) {
  return handle.size() + kRecordSuffix.size() <= kNameLimit;
}

// How the handles for one name are made: "name", then "name$N". Where these are too long for their records,
// the handle keeps the name's extension and as much of the rest as fits: "beginning$N.txt".
class HandleScheme {
 public:
  explicit HandleScheme(std::string name) : name_(std::move(name)), stem_(name_) {
    const size_t dot = name_.rfind('.');
    if (dot != std::string::npos && dot > 0 && name_.size() - dot <= kLongestExtension) {
      extension_ = name_.substr(dot);
      stem_.resize(dot);
    }
    size_t room = kNameLimit - kRecordSuffix.size() - kNumberRoom - extension_.size();
    // Cut between characters, not within one.
    while (room > 0 && room < stem_.size() && (static_cast<unsigned char>(stem_[room]) & 0xC0) == 0x80)
      --room;
    if (stem_.size() > room) stem_.resize(room);
  }

  std::string first() const { return fits(name_) ? name_ : stem_ + extension_; }

  std::string numbered(size_t n) const {
    std::string handle = name_ + "$" + std::to_string(n);
    return fits(handle) ? handle : stem_ + "$" + std::to_string(n) + extension_;
  }

 private:
  std::string name_;
  std::string stem_;
  std::string extension_;
};

// The first free handle of the scheme. The numbers in use form a run whose end is found by bisection, so
// that trashing thousands of namesakes stays fast.
std::string find_free_handle(const std::string& name) {
  const HandleScheme scheme(name);
  if (!is_taken(scheme.first())) return scheme.first();
  size_t taken = 0;
  size_t vacant = 1;
  while (is_taken(scheme.numbered(vacant))) taken = std::exchange(vacant, 2 * vacant);
  while (vacant - taken > 1) {
    const size_t middle = (taken + vacant) / 2;
    (is_taken(scheme.numbered(middle)) ? taken : vacant) = middle;
  }
  return scheme.numbered(vacant);
}

std::string record_text(const KestroVfsPath* original, time_t when) {
  tm local{};
  char date[64];
  strftime(date, sizeof date, "%FT%T", localtime_r(&when, &local));
  const std::string escaped = kestro_vfs_path_dup_uri(original).substr(strlen("file://"));
  return glue::format("[Trash Info]\nPath=%s\nDeletionDate=%s\n", escaped.c_str(), date);
}

struct NewRecord {
  std::string handle;
  std::string text;
};

glue::Fd create_record(const std::string& record) {
  return glue::Fd(open(record.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
}

// Creating the record is what claims a handle, also against other programs.
std::optional<NewRecord> write_record(const KestroVfsPath* original, GError** error) {
  for (;;) {
    std::string handle = find_free_handle(kestro_vfs_path_get_name(original));
    const std::string record = can->record(handle);
    glue::Fd file = create_record(record);
    if (!file && errno == ENOENT && g_mkdir_with_parents(can->info_folder.c_str(), 0700) == 0)
      file = create_record(record);
    if (!file && errno == EEXIST) continue;

    if (file) {
      struct stat status;
      if (fstat(file.get(), &status) == 0) {
        std::string text = record_text(original, status.st_mtime);
        if (file.write_all(text) && file.close()) return NewRecord{std::move(handle), std::move(text)};
      }
      unlink(record.c_str());
    }
    g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_IO, _("Failed to open \"%s\" for writing"),
                glue::take_string(g_filename_display_name(record.c_str())).c_str());
    return std::nullopt;
  }
}

bool make_files_folder(GError** error) {
  if (g_file_test(can->files_folder.c_str(), G_FILE_TEST_IS_DIR)) return true;
  const Path folder = kestro_vfs_path_new(can->files_folder, error);
  return folder && kestro_vfs_io_ops_make_folder(folder.get(), 0700, KESTRO_VFS_IO_OPS_IGNORE_EEXIST, error);
}

// Makes a new item of the source. `put` brings it to a file name, or leaves nothing there.
template <typename Put>
Path add_item(const KestroVfsPath* source, Put put, GError** error) {
  const auto record = write_record(source, error);
  if (!record) return nullptr;
  const std::string& handle = record->handle;
  if (make_files_folder(error) && put(can->file(handle))) {
    // Emptying the trash meanwhile takes the records of items that it does not see, such as one that was
    // still on its way in. Without its record, this one could not go back.
    if (glue::Fd again = create_record(can->record(handle));
        again && !(again.write_all(record->text) && again.close()))
      unlink(can->record(handle).c_str());
    announce_change();
    return path_for_handle(handle);
  }
  // Emptying the trash meanwhile may have taken the record already.
  if (unlink(can->record(handle).c_str()) != 0 && errno != ENOENT)
    g_warning("Failed to remove stale trash handle %s in %u", handle.c_str(), kHomeCan);
  return nullptr;
}

// Call it once the item's file has left the trash.
void forget_item(const KestroVfsPath* path) {
  const auto location = split_path(path);
  if (!location || !location->relative.empty()) return;
  unlink(can->record(location->handle).c_str());
  announce_change();
}

// Whether a local path reaches into the trash folder, where only trash paths may go.
bool is_trash_by_name(const KestroVfsPath* path) {
  return kestro_vfs_path_is_local(path) && kestro_vfs_io_trash_holds(kestro_vfs_path_dup_string(path));
}

bool check_not_within_trash(const KestroVfsPath* source, const KestroVfsPath* target, GError** error) {
  const bool local_source = kestro_vfs_path_is_local(source);
  if ((local_source || kestro_vfs_path_is_local(target)) && !is_trash_by_name(local_source ? source : target))
    return true;
  g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_IO, _("Cannot move or copy files within the trash"));
  return false;
}

}  // namespace

bool kestro_vfs_io_trash_is_new_item(const KestroVfsPath* target) {
  return kestro_vfs_path_is_trash(target) && is_top_level(target);
}

bool kestro_vfs_io_trash_shares_file_system(KestroVfsPath* source) {
  const auto file_name = kestro_vfs_io_ops_local_name(source, nullptr);
  const auto place = file_name ? kestro_vfs_os_reach(*file_name) : std::nullopt;
  struct stat item;
  if (!place || fstatat(place->folder, place->name.c_str(), &item, AT_SYMLINK_NOFOLLOW) != 0) return false;
  // The trash folder is made on first use; until then its nearest existing parent stands for it.
  for (std::string folder = can->files_folder; !folder.empty(); folder.resize(folder.rfind('/'))) {
    if (struct stat trash; stat(folder.c_str(), &trash) == 0) return trash.st_dev == item.st_dev;
  }
  return false;
}

void kestro_vfs_io_trash_setup() {
  const std::string folder = glue::take_string(g_build_filename(g_get_user_data_dir(), "Trash", nullptr));
  can = new Can{g_get_home_dir(), folder + "/files", folder + "/info"};
}

void kestro_vfs_io_trash_teardown() {
  {
    const std::lock_guard lock(can->mutex);
    can->closing = true;
  }
  can->ask.notify_all();
  if (can->looker.joinable()) can->looker.join();
  delete std::exchange(can, nullptr);
}

std::optional<KestroVfsTrashLocation> kestro_vfs_io_trash_parse_path(const KestroVfsPath* path,
                                                                     GError** error) {
  auto location = split_path(path);
  if (!location) {
    g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_INVAL,
                _("The URI \"%s\" does not refer to a valid resource in the trash"),
                kestro_vfs_path_dup_uri(path).c_str());
  }
  return location;
}

std::optional<std::string> kestro_vfs_io_trash_resolve_local(const KestroVfsPath* path, GError** error) {
  const auto location = locate(path, error);
  if (!location) return std::nullopt;
  return below(can->file(location->handle), location->relative);
}

std::optional<KestroVfsTrashRecord> kestro_vfs_io_trash_read_info(const KestroVfsPath* path, GError** error) {
  const auto location = locate(path, error);
  if (!location) return std::nullopt;
  const auto text = mivo_read_regular_file(can->record(location->handle).c_str());
  if (!text) {
    glue::set_errno_error(error, errno);
    return std::nullopt;
  }
  const auto values = kestro_vfs_io_trash_parse_record(*text);
  const auto invalid = [&] {
    g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("The trash record of \"%s\" is not valid"),
                kestro_vfs_path_dup_display_name(path).c_str());
    return std::nullopt;
  };
  if (!values || values->path.empty()) return invalid();
  auto original = _kestro_vfs_unescape_uri_string(values->path, "/", false, error);
  if (!original) return std::nullopt;
  if (!original->starts_with('/')) original = below(can->top_folder, *original);
  // The trash cannot hold its own records, nor give an item back into itself.
  if (kestro_vfs_io_trash_holds(*original)) return invalid();
  return KestroVfsTrashRecord{below(*original, location->relative), values->deletion_date};
}

std::optional<KestroVfsTrashRecordValues> kestro_vfs_io_trash_parse_record(std::string_view text) {
  // Only the group's two keys count, each where it first appears; any other line is left alone.
  std::optional<KestroVfsTrashRecordValues> values;
  bool has_path = false;
  bool has_date = false;
  while (!text.empty()) {
    const std::string_view line = glue::trim(glue::cut(text, '\n'));
    if (!values) {
      if (line == kRecordHeader) values.emplace();
      continue;
    }
    if (line.starts_with('[')) break;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = glue::trim(line.substr(0, equals));
    const std::string_view value = glue::trim(line.substr(equals + 1));
    if (key == "Path" && !std::exchange(has_path, true)) values->path = value;
    if (key == "DeletionDate" && !std::exchange(has_date, true)) values->deletion_date = value;
  }
  return values;
}

bool kestro_vfs_io_trash_holds(const std::string& file_name) {
  const std::string trash_folder = can->files_folder.substr(0, can->files_folder.rfind('/'));
  return kestro_vfs_io_lies_within(file_name, trash_folder) || file_name == trash_folder ||
         kestro_vfs_io_same_inode(file_name, trash_folder);
}

glue::Ref<KestroVfsInfo> kestro_vfs_io_trash_info_for_path(KestroVfsPath* path, GError** error, bool lazy) {
  if (kestro_vfs_path_is_root(path)) return root_info(path);
  const auto file_name = kestro_vfs_io_trash_resolve_local(path, error);
  auto info = file_name ? kestro_vfs_io_local_info_for_path(path, file_name->c_str(), error, lazy) : nullptr;

  // The user knows an item by its old name, not by its handle. A launcher brings a name of its own.
  if (info && is_top_level(path) && info->display_name == kestro_vfs_path_dup_display_name(path)) {
    if (const auto record = kestro_vfs_io_trash_read_info(path, nullptr)) {
      _kestro_vfs_info_store_display_name(
          info.get(), glue::take_string(g_filename_display_basename(record->original_file_name.c_str())));
    }
  }
  return info;
}

std::optional<std::string> kestro_vfs_io_trash_read_metadata(KestroVfsPath* path, KestroVfsInfoMetadata kind,
                                                             GError** error) {
  switch (kind) {
    case KESTRO_VFS_INFO_METADATA_FILE_LINK_TARGET: {
      const Path local = _kestro_vfs_path_translate(path, KESTRO_VFS_PATH_SCHEME_FILE, error);
      return local ? kestro_vfs_io_local_read_link(local.get(), kind, error) : std::nullopt;
    }
    case KESTRO_VFS_INFO_METADATA_TRASH_ORIGINAL_PATH:
    case KESTRO_VFS_INFO_METADATA_TRASH_DELETION_DATE: {
      const auto record = kestro_vfs_io_trash_read_info(path, error);
      if (!record) return std::nullopt;
      return kind == KESTRO_VFS_INFO_METADATA_TRASH_ORIGINAL_PATH ? record->original_file_name
                                                                  : record->deletion_date;
    }
  }
  _kestro_vfs_set_g_error_not_supported(error);
  return std::nullopt;
}

std::optional<KestroVfsPathList> kestro_vfs_io_trash_scan_folder(KestroVfsPath* path, bool follow_links,
                                                                 KestroVfsPathList* subfolders,
                                                                 GError** error) {
  if (kestro_vfs_path_is_root(path)) return scan_root(follow_links, subfolders);
  const auto file_name = kestro_vfs_io_trash_resolve_local(path, error);
  return file_name ? kestro_vfs_os_read_folder(path, *file_name, follow_links, subfolders, error)
                   : std::nullopt;
}

std::optional<KestroVfsInfoList> kestro_vfs_io_trash_list_folder(KestroVfsPath* path, GError** error) {
  const auto entries = kestro_vfs_io_trash_scan_folder(path, true, nullptr, error);
  if (!entries) return std::nullopt;
  KestroVfsInfoList infos;
  for (const Path& entry : *entries) {
    if (auto info = kestro_vfs_io_trash_info_for_path(entry.get(), nullptr, true))
      infos.push_back(std::move(info));
  }
  return infos;
}

void kestro_vfs_io_trash_remove_stray_records() {
  const glue::Fd folder(open(can->info_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const auto entries = folder ? kestro_vfs_os_read_entries(folder.get()) : std::nullopt;
  for (const KestroVfsOsEntry& entry : entries.value_or(std::vector<KestroVfsOsEntry>{})) {
    const std::string_view name = entry.name;
    if (!name.ends_with(kRecordSuffix) || name.size() == kRecordSuffix.size()) continue;
    struct stat status;
    const std::string item = can->file(std::string(name.substr(0, name.size() - kRecordSuffix.size())));
    if (lstat(item.c_str(), &status) != 0 && errno == ENOENT) unlinkat(folder.get(), entry.name.c_str(), 0);
  }
}

bool kestro_vfs_io_trash_delete_item(KestroVfsPath* path, GError** error) {
  const auto file_name = kestro_vfs_io_trash_resolve_local(path, error);
  if (!file_name) return false;
  if (remove(file_name->c_str()) != 0 && errno != ENOENT) {
    glue::set_errno_error(error, errno);
    return false;
  }
  forget_item(path);
  return true;
}

Path kestro_vfs_io_trash_move_item(KestroVfsPath* source, KestroVfsPath* target, bool replace,
                                   GError** error) {
  if (!check_not_within_trash(source, target, error)) return nullptr;
  const auto source_name = kestro_vfs_io_ops_local_name(source, error);
  if (!source_name) return nullptr;

  if (kestro_vfs_io_trash_is_new_item(target)) {
    // Checked ahead, so that not even the trash folder is created.
    if (kestro_vfs_io_lies_within(can->file(kestro_vfs_path_get_name(source)), *source_name)) {
      glue::set_errno_error(error, EINVAL);
      return nullptr;
    }
    const auto move = [&](const std::string& file_name) {
      return kestro_vfs_io_local_move_item(*source_name, file_name, false, error);
    };
    return add_item(source, move, error);
  }

  const auto target_name = kestro_vfs_io_ops_local_name(target, error);
  if (!target_name || !kestro_vfs_io_local_move_item(*source_name, *target_name, replace, error))
    return nullptr;
  if (kestro_vfs_path_is_trash(source)) forget_item(source);
  return glue::retain(target);
}

Path kestro_vfs_io_trash_copy_item(KestroVfsPath* source, KestroVfsPath* target, bool replace,
                                   const KestroVfsProgress& progress, GError** error) {
  if (!check_not_within_trash(source, target, error)) return nullptr;
  const Path local_source = _kestro_vfs_path_translate(source, KESTRO_VFS_PATH_SCHEME_FILE, error);
  if (!local_source) return nullptr;

  if (kestro_vfs_io_trash_is_new_item(target)) {
    // There is nothing to replace, but replacing makes the item whole under a temporary name first, so
    // that a crash or a failure never leaves a part of it in the trash as though it were all.
    const auto copy = [&](const std::string& file_name) {
      return kestro_vfs_io_xfer_copy_one(kestro_vfs_path_dup_string(source), file_name, progress,
                                         KESTRO_VFS_IO_XFER_REPLACE, error);
    };
    return add_item(source, copy, error);
  }

  const Path local_target = _kestro_vfs_path_translate(target, KESTRO_VFS_PATH_SCHEME_FILE, error);
  const Path copy = local_target ? kestro_vfs_io_local_copy_item(local_source.get(), local_target.get(),
                                                                 replace, progress, error)
                                 : nullptr;
  if (!copy) return nullptr;
  return _kestro_vfs_path_child(kestro_vfs_path_get_parent(target),
                                kestro_vfs_path_get_name_view(copy.get()));
}
