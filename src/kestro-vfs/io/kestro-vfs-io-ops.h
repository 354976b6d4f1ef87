// Operations on single items, local or in the trash, for jobs. Each words its error for the user, keeping
// the cause's code, removes stale thumbnails and tells the file monitor what it changed. Any thread.
//
// See kestro-vfs-io-xfer.h for what `replace` promises.
#pragma once

#include <sys/types.h>

#include "glue/fd.h"
#include "kestro-vfs/io/kestro-vfs-io-xfer.h"

enum KestroVfsIoOpsFlags : unsigned {
  KESTRO_VFS_IO_OPS_NONE = 0,
  KESTRO_VFS_IO_OPS_IGNORE_EEXIST = 1 << 0,
  KESTRO_VFS_IO_OPS_IGNORE_ENOENT = 1 << 1,
  KESTRO_VFS_IO_OPS_KEEP_THUMBNAILS = 1 << 2,  // for a caller that removes them in bulk
};
GLUE_FLAGS(KestroVfsIoOpsFlags);

// The absolute name of the file, or of the file behind a trashed item.
[[nodiscard]] std::optional<std::string> kestro_vfs_io_ops_local_name(KestroVfsPath* path, GError** error);

// Opens the folder of that name, however long. Sets errno.
[[nodiscard]] glue::Fd kestro_vfs_io_ops_open_local_folder(KestroVfsPath* path);

// The whole path as messages show it: a file name, or a URI in the trash.
std::string kestro_vfs_io_ops_display_name(const KestroVfsPath* path);

// These do not follow a link.
[[nodiscard]] bool kestro_vfs_io_ops_query_size_and_type(KestroVfsPath* path, guint64* size,
                                                         KestroVfsFileType* type, GError** error);
bool kestro_vfs_io_ops_is_folder(KestroVfsPath* path);

// Whether the target is the source itself, and whether a path leads through a container, by whatever names.
bool kestro_vfs_io_ops_same_item(KestroVfsPath* source, KestroVfsPath* target);
bool kestro_vfs_io_ops_lies_within(KestroVfsPath* path, KestroVfsPath* container);

// These return the path of the new item, which differs from the target for a duplicate and in the trash.
// An item of a tree is copied `within` the open folders that hold it and its copy, wherever they lie; a
// given item has none.
[[nodiscard]] glue::Ref<KestroVfsPath> kestro_vfs_io_ops_copy_item(KestroVfsPath* source,
                                                                   KestroVfsPath* target, bool replace,
                                                                   const KestroVfsProgress& progress,
                                                                   const KestroVfsIoXferWithin* within,
                                                                   GError** error);
[[nodiscard]] glue::Ref<KestroVfsPath> kestro_vfs_io_ops_link_item(KestroVfsPath* source,
                                                                   KestroVfsPath* target, bool replace,
                                                                   GError** error);
[[nodiscard]] glue::Ref<KestroVfsPath> kestro_vfs_io_ops_move_item(KestroVfsPath* source,
                                                                   KestroVfsPath* target, bool replace,
                                                                   GError** error);

// Creates an empty local file.
[[nodiscard]] bool kestro_vfs_io_ops_create_item(KestroVfsPath* path, bool replace, GError** error);

[[nodiscard]] bool kestro_vfs_io_ops_make_folder(KestroVfsPath* path, mode_t mode, KestroVfsIoOpsFlags flags,
                                                 GError** error);

// Removes a file or an empty folder.
[[nodiscard]] bool kestro_vfs_io_ops_remove_item(KestroVfsPath* path, KestroVfsIoOpsFlags flags,
                                                 GError** error);

// The same for the entry of an open folder that `path` names, for walks by descriptor. A folder whose
// entries could not be read, and that is not empty, fails with the reason for that, `unreadable`.
[[nodiscard]] bool kestro_vfs_io_ops_remove_at(int folder, KestroVfsPath* path, bool is_folder,
                                               int unreadable, KestroVfsIoOpsFlags flags, GError** error);
