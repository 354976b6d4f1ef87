// Information records of files on the local disks. Everything here may run on any thread.
#pragma once

#include "kestro-vfs/core/kestro-vfs-info.h"

// The record of the file with that absolute name. The path becomes the record's and may lie in the trash.
[[nodiscard]] glue::Ref<KestroVfsInfo> kestro_vfs_io_local_info_for_path(KestroVfsPath* path,
                                                                         const char* filename, GError** error,
                                                                         bool lazy);

// The records of a folder's entries, for views: a listing file in the folder stands in for its real entries.
// Entries that vanish meanwhile are left out.
[[nodiscard]] std::optional<KestroVfsInfoList> kestro_vfs_io_local_list_folder(KestroVfsPath* path,
                                                                               GError** error, bool lazy);

[[nodiscard]] bool kestro_vfs_io_local_query_free_space(const KestroVfsPath* path, guint64* free_space);

// The only kind of metadata that a local file has is the target of a link.
[[nodiscard]] std::optional<std::string> kestro_vfs_io_local_read_link(const KestroVfsPath* path,
                                                                       KestroVfsInfoMetadata kind,
                                                                       GError** error);

// See kestro_vfs_info_rename, which checks the name.
[[nodiscard]] bool kestro_vfs_io_local_rename_info(KestroVfsInfo* info, const char* name, GError** error);
