// Folders and renaming as the operating system offers them.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <climits>

#include "glue/fd.h"
#include "kestro-vfs/core/kestro-vfs-path.h"

// The real entries of the folder with that absolute name, as children of `path`, each with its type hint.
// Those that are folders are also added to `subfolders`, unless that is null. When links are not followed,
// a link in place of the folder fails with ENOTDIR.
[[nodiscard]] std::optional<KestroVfsPathList> kestro_vfs_os_read_folder(KestroVfsPath* path,
                                                                         const std::string& absolute_name,
                                                                         bool follow_links,
                                                                         KestroVfsPathList* subfolders,
                                                                         GError** error);

// A folder that cannot be opened counts as empty.
bool kestro_vfs_os_folder_is_empty(const std::string& absolute_name);
bool kestro_vfs_os_folder_is_empty_at(int folder, const char* name);

// What an open folder lets this user remove: nothing (refused holds an errno), or everything, or, when the
// folder is sticky and another's, only what the user owns.
struct KestroVfsOsRemovalRule {
  int refused = 0;
  bool owner_only = false;
};
KestroVfsOsRemovalRule kestro_vfs_os_removal_rule(int folder);

// Why the entry of the open folder could not be removed by this user, or 0.
int kestro_vfs_os_why_kept_at(int folder, const char* name, const KestroVfsOsRemovalRule& rule);
int kestro_vfs_os_why_kept_at(int folder, const char* name);

// Which file a name leads to, however it is renamed: device, inode and the time of its making, since a
// freed inode is soon given to a new file. Empty when the name leads nowhere, or the file system keeps no
// such time.
struct KestroVfsOsIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  gint64 born = 0;  // in nanoseconds
  bool operator==(const KestroVfsOsIdentity&) const = default;
};
std::optional<KestroVfsOsIdentity> kestro_vfs_os_identity(const std::string& absolute_name);
std::optional<KestroVfsOsIdentity> kestro_vfs_os_identity_at(int folder, const char* name);

// Whether a file system, or a part of one, is mounted on the folder with that absolute name.
bool kestro_vfs_os_is_mount_point(const std::string& absolute_name);

// The first mount point below the folder with that absolute name, as the system names it, if any.
std::optional<std::string> kestro_vfs_os_mount_point_below(const std::string& absolute_name);

// Renames, but fails with EEXIST rather than replace anything, be it a dangling link. Sets errno.
[[nodiscard]] bool kestro_vfs_os_rename_no_replace(const std::string& source, const std::string& target);
[[nodiscard]] bool kestro_vfs_os_rename_no_replace_at(int from_folder, const char* from, int to_folder,
                                                      const char* to);

// Where the system can reach an absolute name however long it is: the name itself when it fits, else its
// last part below an open folder. Sets errno on failure.
struct KestroVfsOsPlace {
  glue::Fd owned;
  int folder = AT_FDCWD;
  std::string name;
};
[[nodiscard]] std::optional<KestroVfsOsPlace> kestro_vfs_os_reach(const std::string& absolute_name);

// Calls a function of the *at family, such as fstatat, with the folder and name that reach the absolute
// name. Returns -1 with errno set when the name cannot be reached.
template <typename Call>
auto kestro_vfs_os_at(const std::string& absolute_name, Call call) {
  using Result = decltype(call(AT_FDCWD, ""));
  if (absolute_name.size() < PATH_MAX) return call(AT_FDCWD, absolute_name.c_str());
  const auto place = kestro_vfs_os_reach(absolute_name);
  return place ? call(place->folder, place->name.c_str()) : Result(-1);
}

// The same for functions with two names, such as renameat.
template <typename Call>
auto kestro_vfs_os_at(const std::string& first, const std::string& second, Call call) {
  return kestro_vfs_os_at(first, [&](int first_folder, const char* first_name) {
    return kestro_vfs_os_at(second, [&](int second_folder, const char* second_name) {
      return call(first_folder, first_name, second_folder, second_name);
    });
  });
}

// lstat, however long the name.
inline bool kestro_vfs_os_lstat(const std::string& absolute_name, struct stat& status) {
  return kestro_vfs_os_at(absolute_name, [&](int folder, const char* name) {
           return fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW);
         }) == 0;
}

// Walking folders by descriptor, so that no name grows with the depth.

// Opens the folder entry of an open folder for reading, never through a link. Sets errno on failure.
glue::Fd kestro_vfs_os_open_folder_at(int folder, const char* name);

// The same by absolute name, however long; only a link at its end is not followed.
glue::Fd kestro_vfs_os_open_folder(const std::string& absolute_name);

struct KestroVfsOsEntry {
  std::string name;
  unsigned char type;  // as readdir gives it: DT_UNKNOWN where the file system does not tell
};

// All entries of an open folder but "." and "..", read before anything is done to them. The descriptor
// stays open. Sets errno on failure.
[[nodiscard]] std::optional<std::vector<KestroVfsOsEntry>> kestro_vfs_os_read_entries(int folder);
