// What is known about one file. A record may be shared between threads and does not change once it has
// been handed out, except through rename and set_custom_icon, which only its owner calls.
#pragma once

#include <sys/types.h>

#include <memory>

#include "kestro-vfs/core/kestro-vfs-path.h"
#include "kestro-vfs/mime/kestro-vfs-mime-info.h"

struct KestroVfsInfo {
  KestroVfsFileType type = KESTRO_VFS_FILE_TYPE_UNKNOWN;
  KestroVfsFileMode mode{};
  KestroVfsFileFlags flags = KESTRO_VFS_FILE_FLAGS_NONE;
  uid_t uid = 0;
  gid_t gid = 0;
  std::atomic<uint32_t> ref_count = 1;
  gint64 size = 0;
  time_t atime = 0;
  time_t mtime = 0;
  time_t ctime = 0;
  guint64 device = 0;
  glue::Ref<KestroVfsMimeInfo> mime_info;
  glue::Ref<KestroVfsPath> path;
  const char* custom_icon = nullptr;   // of a launcher or a root, or null
  const char* display_name = nullptr;  // UTF-8; often the path's own name string

  // Backs the two strings above in the few records that need it.
  struct Texts {
    std::string custom_icon;
    std::string display_name;
  };
  std::unique_ptr<Texts> texts;
};

GType kestro_vfs_info_get_type();

inline KestroVfsInfo* kestro_vfs_info_ref(KestroVfsInfo* info) {
  info->ref_count.fetch_add(1, std::memory_order_relaxed);
  return info;
}
void kestro_vfs_info_unref(KestroVfsInfo* info);
GLUE_REFCOUNTED(KestroVfsInfo, kestro_vfs_info_ref, kestro_vfs_info_unref);

using KestroVfsInfoList = std::vector<glue::Ref<KestroVfsInfo>>;

enum KestroVfsInfoMetadata : unsigned {
  KESTRO_VFS_INFO_METADATA_FILE_LINK_TARGET = 0,
  KESTRO_VFS_INFO_METADATA_TRASH_ORIGINAL_PATH = 64,
  KESTRO_VFS_INFO_METADATA_TRASH_DELETION_DATE = 65,
};

[[nodiscard]] glue::Ref<KestroVfsInfo> kestro_vfs_info_new_for_path(KestroVfsPath* path, GError** error);

// A cheap record, marked KESTRO_VFS_FILE_FLAGS_INCOMPLETE: no access checks, links not followed, launchers
// not read, the MIME type from the name alone, and no status at all for a path that came from a listing.
[[nodiscard]] glue::Ref<KestroVfsInfo> kestro_vfs_info_new_for_path_lazy(KestroVfsPath* path, GError** error);

glue::Ref<KestroVfsInfo> kestro_vfs_info_copy(const KestroVfsInfo* info);

// Whether nothing but the custom icon differs. A lazy record matches every record of its path.
bool kestro_vfs_info_matches(const KestroVfsInfo* a, const KestroVfsInfo* b);

// The bytes that an unprivileged user may still write to the file system that holds the file.
[[nodiscard]] bool kestro_vfs_info_get_free_space(const KestroVfsInfo* info, guint64* free_space);

[[nodiscard]] std::optional<std::string> kestro_vfs_info_get_metadata(const KestroVfsInfo* info,
                                                                      KestroVfsInfoMetadata kind,
                                                                      GError** error);

// Writes the icon into the desktop entry behind the record, and updates the record.
[[nodiscard]] bool kestro_vfs_info_set_custom_icon(KestroVfsInfo* info, const char* custom_icon,
                                                   GError** error);

// Renames the file within its folder, never over another one, and updates the record. A launcher keeps its
// file name and gets a new Name key. The name is UTF-8.
[[nodiscard]] bool kestro_vfs_info_rename(KestroVfsInfo* info, const char* name, GError** error);

// Runs a program or a launcher with the paths as its arguments. The screen and the folder may be null. A
// launcher that is not trusted fails with G_FILE_ERROR_PERM: only the user can let one run once
// (kestro-vfs-launcher.h). Any other file runs only with the right to execute it.
[[nodiscard]] bool kestro_vfs_info_execute(const KestroVfsInfo* info, GdkScreen* screen,
                                           const KestroVfsPathList& path_list, const char* working_directory,
                                           GError** error);

// For the builders of records inside the library.

[[nodiscard]] glue::Ref<KestroVfsInfo> _kestro_vfs_info_new_for_path_any(KestroVfsPath* path, GError** error,
                                                                         bool lazy);

// A blank record whose display name is the path's own name string.
glue::Ref<KestroVfsInfo> _kestro_vfs_info_new(glue::Ref<KestroVfsPath> path);

// These give the record its own copy of a string. An empty icon is none.
void _kestro_vfs_info_store_display_name(KestroVfsInfo* info, std::string display_name);
void _kestro_vfs_info_store_custom_icon(KestroVfsInfo* info, std::string custom_icon);

// Whether the file is treated as a launcher: a desktop entry that is not a folder's ".directory".
bool _kestro_vfs_info_is_launcher(const KestroVfsInfo* info);
