// Folders and renaming as the operating system offers them.
#pragma once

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

// Renames, but fails with EEXIST rather than replace anything, be it a dangling link. Sets errno.
[[nodiscard]] bool kestro_vfs_os_rename_no_replace(const std::string& source, const std::string& target);
