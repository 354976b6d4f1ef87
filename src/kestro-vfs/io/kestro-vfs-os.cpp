/*
 * Reads folders and inspects, renames and opens single local items with direct system calls. Most
 * work comes in two layers: a function taking an absolute name resolves it to an open folder and a
 * name within it, then hands over to an `_at` variant that makes the call. Names too long for one
 * call are walked in steps by `kestro_vfs_os_reach`, which keeps the last opened folder alive in
 * the place it returns. Failures mostly travel in errno, so cleanup on an error path must not
 * overwrite it. Nothing is cached between calls.
 */
#include "kestro-vfs/io/kestro-vfs-os.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

#include "glue/cut.h"
#include "glue/fd.h"
#include "glue/glue.h"
#include "kestro-vfs/core/kestro-vfs-errors.h"

namespace {

struct CloseFolder {
  void operator()(DIR* folder) const { closedir(folder); }
};
using Folder = std::unique_ptr<DIR, CloseFolder>;

// Sets errno on failure.
Folder open_folder(const char* name, bool follow_links) {
  // Without `follow_links`, a link to a folder fails with ENOTDIR like any other item that is not
  // a folder.
  struct stat status;
  if (!follow_links && lstat(name, &status) == 0 && !S_ISDIR(status.st_mode)) {
    errno = ENOTDIR;
    return nullptr;
  }
  // O_NOFOLLOW also stops a link that has taken the folder's place since.
  glue::Fd fd(open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow_links ? 0 : O_NOFOLLOW)));
  if (!fd || fstat(fd.get(), &status) != 0) return nullptr;
  // A folder that may be read but not searched would give names whose items cannot be reached, so
  // it is refused at once. Mode 0755 has all three execute bits and needs no further question;
  // 0700 lacks two, so access() decides for this user.
  if ((status.st_mode & 0111) != 0111 && access(name, X_OK) != 0) {
    errno = EACCES;
    return nullptr;
  }
  // On success the stream owns the descriptor and closedir() closes it; releasing it here avoids a
  // second close. If fdopendir() fails, `fd` still closes it.
  Folder folder(fdopendir(fd.get()));
  if (folder) (void)fd.release();
  return folder;
}

// Skips "." and "..". At the end of the folder errno is 0; after a failure it is not.
const dirent* next_entry(DIR* folder) {
  // readdir() returns null both at the end and on failure and leaves errno alone at the end, so
  // errno is cleared before each call to tell the two apart.
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(folder);
    if (!entry || (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)) return entry;
  }
}

// Trusts the type in the listing where it settles the matter, which saves a call per entry. An
// unknown type, or a link that is to be followed, needs fstatat(); if that fails, as for a
// dangling link, the entry is no subfolder.
bool is_subfolder(DIR* folder, const dirent* entry, bool follow_links) {
  if (entry->d_type != DT_UNKNOWN && !(follow_links && entry->d_type == DT_LNK))
    return entry->d_type == DT_DIR;
  struct stat status;
  return fstatat(dirfd(folder), entry->d_name, &status, follow_links ? 0 : AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(status.st_mode);
}

// For file systems that cannot rename conditionally.
bool rename_by_other_means(int from_folder, const char* from, int to_folder, const char* to) {
  // linkat() fails when the target exists, so the new name is never put over another item. For a
  // moment the item has both names.
  if (linkat(from_folder, from, to_folder, to, 0) == 0) {
    if (unlinkat(from_folder, from, 0) == 0) return true;
    const int reason = errno;
    if (reason == ENOENT) return true;  // the new name is the only one left
    // The old name could not be removed, so the new one is taken back; errno is saved first
    // because this unlinkat() may change it.
    unlinkat(to_folder, to, 0);
    errno = reason;
    return false;
  }
  // A folder, or no hard links either: looking just before renaming is all that is left.
  struct stat status;
  // Only ENOENT lets the rename go ahead. Any other failure to look leaves its own errno and
  // renames nothing.
  if (fstatat(to_folder, to, &status, AT_SYMLINK_NOFOLLOW) == 0)
    errno = EEXIST;
  else if (errno == ENOENT)
    return renameat(from_folder, from, to_folder, to) == 0;
  return false;
}

}  // namespace

std::optional<KestroVfsPathList> kestro_vfs_os_read_folder(KestroVfsPath* path,
                                                           const std::string& absolute_name,
                                                           bool follow_links, KestroVfsPathList* subfolders,
                                                           GError** error) {
  const Folder folder = open_folder(absolute_name.c_str(), follow_links);
  if (folder) {
    KestroVfsPathList entries;
    while (const dirent* entry = next_entry(folder.get())) {
      const auto& child = entries.emplace_back(_kestro_vfs_path_child(path, entry->d_name));
      // The type is that of the entry itself: a link stays a link here even when `follow_links`
      // puts it among the subfolders.
      _kestro_vfs_path_set_dtype(child.get(), static_cast<KestroVfsFileType>(entry->d_type));
      if (subfolders && is_subfolder(folder.get(), entry, follow_links)) subfolders->push_back(child);
    }
    // A failure midway drops the partial list, though `subfolders` may already have received some
    // entries.
    if (errno == 0) return entries;
  }
  _kestro_vfs_set_g_error_from_current_errno(error);
  return std::nullopt;
}

bool kestro_vfs_os_folder_is_empty(const std::string& absolute_name) {
  const auto is_empty = [](int folder, const char* name) {
    return kestro_vfs_os_folder_is_empty_at(folder, name) ? 1 : 0;
  };
  return kestro_vfs_os_at(absolute_name, is_empty) != 0;
}

// What cannot be opened or read as a folder also counts as empty, so true alone does not prove
// that a folder exists. A link at the name is followed.
bool kestro_vfs_os_folder_is_empty_at(int folder, const char* name) {
  glue::Fd descriptor(openat(folder, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const Folder listing(descriptor ? fdopendir(descriptor.get()) : nullptr);
  if (listing) (void)descriptor.release();
  return !listing || !next_entry(listing.get());
}

// Works out once per folder what decides removal, so that many items in it can be checked against
// one rule. Removing needs write and search permission on the folder, tested for the effective
// user.
KestroVfsOsRemovalRule kestro_vfs_os_removal_rule(int folder) {
  if (faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0) return {errno};
  struct stat where;
  if (fstat(folder, &where) != 0) return {errno};
  // The superuser may remove anything from a folder it may write.
  const uid_t user = geteuid();
  // In a sticky folder, such as one of mode 1777, only the item's owner, the folder's owner or the
  // superuser may remove an item.
  return {0, (where.st_mode & S_ISVTX) && user != 0 && where.st_uid != user};
}

// Returns 0 if the rule lets the item go, otherwise an errno value. The item is looked at only
// when its owner matters.
int kestro_vfs_os_why_kept_at(int folder, const char* name, const KestroVfsOsRemovalRule& rule) {
  if (rule.refused || !rule.owner_only) return rule.refused;
  struct stat item;
  if (fstatat(folder, name, &item, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  return item.st_uid == geteuid() ? 0 : EPERM;
}

int kestro_vfs_os_why_kept_at(int folder, const char* name) {
  return kestro_vfs_os_why_kept_at(folder, name, kestro_vfs_os_removal_rule(folder));
}

// The birth time is required because a file system may give a deleted item's inode number to a new
// one. Where it is not reported there is no identity, rather than a weaker one.
std::optional<KestroVfsOsIdentity> kestro_vfs_os_identity_at(int folder, const char* name) {
  struct statx status;
  if (statx(folder, name, AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &status) != 0 ||
      !(status.stx_mask & STATX_BTIME))
    return std::nullopt;
  // Seconds and nanoseconds join into one count: 5 s and 7 ns give 5000000007.
  return KestroVfsOsIdentity{
      makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino,
      status.stx_btime.tv_sec * G_GINT64_CONSTANT(1000000000) + status.stx_btime.tv_nsec};
}

std::optional<KestroVfsOsIdentity> kestro_vfs_os_identity(const std::string& absolute_name) {
  std::optional<KestroVfsOsIdentity> identity;
  (void)kestro_vfs_os_at(absolute_name, [&](int folder, const char* name) {
    identity = kestro_vfs_os_identity_at(folder, name);
    return 0;
  });
  return identity;
}

bool kestro_vfs_os_is_mount_point(const std::string& absolute_name) {
  const auto place = kestro_vfs_os_reach(absolute_name);
  struct statx item;
  if (!place || statx(place->folder, place->name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &item) != 0 ||
      !S_ISDIR(item.stx_mode))
    return false;
  // The mask tells whether the kernel reports this attribute at all; a clear bit means "not a
  // mount point" only if it does.
  if (item.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) return item.stx_attributes & STATX_ATTR_MOUNT_ROOT;
  // Older systems tell only a mount of another file system, by its device.
  struct statx parent;
  return statx(place->folder, (place->name + "/..").c_str(), 0, STATX_TYPE, &parent) == 0 &&
         (parent.stx_dev_major != item.stx_dev_major || parent.stx_dev_minor != item.stx_dev_minor);
}

std::optional<std::string> kestro_vfs_os_mount_point_below(const std::string& absolute_name) {
  // The mount table holds resolved names, so links in the given name must be resolved before
  // comparing.
  const std::unique_ptr<char, decltype(&free)> real(realpath(absolute_name.c_str(), nullptr), free);
  gchar* contents = nullptr;
  if (!real || !g_file_get_contents("/proc/self/mountinfo", &contents, nullptr, nullptr)) return std::nullopt;
  const auto table = glue::take_string(contents);
  // The closing slash keeps "/a/b" from matching a mount at "/a/bc". The folder itself is not
  // below itself, hence the longer size asked for later.
  const std::string prefix = std::string_view(real.get()) == "/" ? "/" : std::string(real.get()) + "/";
  // Each line: id, parent id, device, root, mount point, ... The mount point escapes a space, a tab, a
  // line break and a backslash in octal.
  for (std::string_view rest = table; !rest.empty();) {
    std::string_view line = glue::cut(rest, '\n');
    for (int field = 0; field < 4; ++field) glue::cut(line, ' ');
    const std::string_view escaped = glue::cut(line, ' ');
    std::string mount_point;
    for (size_t i = 0; i < escaped.size(); ++i) {
      const bool octal = escaped[i] == '\\' && i + 3 < escaped.size();
      if (octal && std::all_of(escaped.begin() + i + 1, escaped.begin() + i + 4,
                               [](char digit) { return digit >= '0' && digit <= '7'; })) {
        // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. The loop's own step passes the fourth
        // character.
        mount_point += static_cast<char>((escaped[i + 1] - '0') * 64 + (escaped[i + 2] - '0') * 8 +
                                         (escaped[i + 3] - '0'));
        i += 3;
      } else {
        mount_point += escaped[i];
      }
    }
    // The first match in table order is returned, not necessarily the nearest.
    if (mount_point.size() > prefix.size() && mount_point.starts_with(prefix)) return mount_point;
  }
  return std::nullopt;
}

bool kestro_vfs_os_rename_no_replace(const std::string& source, const std::string& target) {
  const auto rename = [](int from_folder, const char* from, int to_folder, const char* to) {
    return kestro_vfs_os_rename_no_replace_at(from_folder, from, to_folder, to) ? 0 : -1;
  };
  return kestro_vfs_os_at(source, target, rename) == 0;
}

bool kestro_vfs_os_rename_no_replace_at(int from_folder, const char* from, int to_folder, const char* to) {
  if (renameat2(from_folder, from, to_folder, to, RENAME_NOREPLACE) == 0) return true;
  // EINVAL can mean that the file system lacks the flag, but also that a folder would move into
  // itself; in the latter case the plain rename fails with EINVAL again. Other errors, EEXIST
  // among them, are final.
  return (errno == EINVAL || errno == ENOSYS) && rename_by_other_means(from_folder, from, to_folder, to);
}

std::optional<KestroVfsOsPlace> kestro_vfs_os_reach(const std::string& absolute_name) {
  KestroVfsOsPlace place;
  std::string_view rest = absolute_name;
  // Each step opens as much of the way as the system takes in one name.
  while (rest.size() >= PATH_MAX) {
    // PATH_MAX counts the closing null, so a step has at most PATH_MAX - 1 characters. With
    // PATH_MAX 4096, a name of 5000 characters whose last usable slash is at 4090 opens the first
    // 4090 and leaves 909.
    const size_t cut = rest.rfind('/', PATH_MAX - 1);
    if (cut == std::string_view::npos || cut == 0) {
      errno = ENAMETOOLONG;
      return std::nullopt;
    }
    const std::string step(rest.substr(0, cut));
    glue::Fd folder(openat(place.folder, step.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return std::nullopt;
    // The previous folder is closed only here, after the next was opened relative to it.
    place.owned = std::move(folder);
    place.folder = place.owned.get();
    rest.remove_prefix(cut + 1);
  }
  // A name that was short enough from the start arrives here whole, so `name` may hold several
  // parts.
  place.name = rest;
  return place;
}

// O_NOFOLLOW guards only the last part of the name; links earlier in it are still followed. The
// descriptor is opened for reading, so it can be listed.
glue::Fd kestro_vfs_os_open_folder_at(int folder, const char* name) {
  return glue::Fd(openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

glue::Fd kestro_vfs_os_open_folder(const std::string& absolute_name) {
  const auto place = kestro_vfs_os_reach(absolute_name);
  return place ? kestro_vfs_os_open_folder_at(place->folder, place->name.c_str()) : glue::Fd();
}

std::optional<std::vector<KestroVfsOsEntry>> kestro_vfs_os_read_entries(int folder) {
  // The listing gets a descriptor of its own, so that closing it leaves the caller's open.
  glue::Fd own(fcntl(folder, F_DUPFD_CLOEXEC, 0));
  const Folder listing(own ? fdopendir(own.get()) : nullptr);
  if (!listing) return std::nullopt;
  (void)own.release();
  // A duplicated descriptor shares its position with the original, so an earlier listing could
  // have left it at the end. For the same reason this reading moves the caller's position.
  rewinddir(listing.get());
  std::vector<KestroVfsOsEntry> entries;
  while (const dirent* entry = next_entry(listing.get())) entries.push_back({entry->d_name, entry->d_type});
  if (errno != 0) return std::nullopt;
  return entries;
}
