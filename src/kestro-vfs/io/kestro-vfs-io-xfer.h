// Copying, linking and renaming single local items, by absolute file name. Any thread.
//
// Each item is reached by its name within an open folder, never through a link at its place: a given item
// within the folder that its absolute name leads to, an item of a tree within the open folder that holds it.
//
// An existing target fails with G_FILE_ERROR_EXIST, unless `replace` is set. Then the new item is made
// under a temporary name and takes the target's place only when it is complete. A folder that holds
// entries is never replaced, and neither is a target that the source leads to or through
// (G_FILE_ERROR_LOOP).
#pragma once

#include <sys/types.h>

#include <functional>

#include "kestro-vfs/core/kestro-vfs-path.h"

// Told the number of bytes that were just copied; false stops the copy with G_FILE_ERROR_INTR.
using KestroVfsProgress = std::function<bool(guint64 bytes)>;

enum KestroVfsIoXferMode : unsigned {
  KESTRO_VFS_IO_XFER_CREATE,
  KESTRO_VFS_IO_XFER_MERGE,  // a folder may use an existing folder as it is
  KESTRO_VFS_IO_XFER_REPLACE,
};

// Where an item of a tree being copied lies, and what reading the tree found it to be. Its absolute names
// then only name it in messages and tell whether it leads to its own target; the item itself is the last
// part of its name within the open folder, for source and target alike. One that is no longer of the kind
// or on the device that was read fails.
struct KestroVfsIoXferWithin {
  int source_folder;
  int target_folder;
  dev_t device;
  mode_t type;  // the S_IFMT bits
};

// A folder is copied without its entries, except when it replaces something: then it is copied whole or not
// at all. A failure leaves nothing behind. `within` is null for a given item.
[[nodiscard]] bool kestro_vfs_io_xfer_copy_one(const std::string& source, const std::string& target,
                                               const KestroVfsProgress& progress, KestroVfsIoXferMode mode,
                                               const KestroVfsIoXferWithin* within, GError** error);
inline bool kestro_vfs_io_xfer_copy_one(const std::string& source, const std::string& target,
                                        const KestroVfsProgress& progress, KestroVfsIoXferMode mode,
                                        GError** error) {
  return kestro_vfs_io_xfer_copy_one(source, target, progress, mode, nullptr, error);
}

[[nodiscard]] bool kestro_vfs_io_xfer_symlink_one(const std::string& source, const std::string& target,
                                                  bool replace, GError** error);

// Creates an empty file.
[[nodiscard]] bool kestro_vfs_io_xfer_create_one(const std::string& target, bool replace, GError** error);

// Only renames, so it fails across file systems. Moving a folder into itself is G_FILE_ERROR_INVAL.
[[nodiscard]] bool kestro_vfs_io_local_move_item(const std::string& source, const std::string& target,
                                                 bool replace, GError** error);

// These return the path of the new item: the target, or a free duplicate name beside it when the target is
// the source itself. Folders merge.
[[nodiscard]] glue::Ref<KestroVfsPath> kestro_vfs_io_local_copy_item(KestroVfsPath* source,
                                                                     KestroVfsPath* target, bool replace,
                                                                     const KestroVfsProgress& progress,
                                                                     const KestroVfsIoXferWithin* within,
                                                                     GError** error);
inline glue::Ref<KestroVfsPath> kestro_vfs_io_local_copy_item(KestroVfsPath* source, KestroVfsPath* target,
                                                              bool replace, const KestroVfsProgress& progress,
                                                              GError** error) {
  return kestro_vfs_io_local_copy_item(source, target, replace, progress, nullptr, error);
}
[[nodiscard]] glue::Ref<KestroVfsPath> kestro_vfs_io_local_link_item(KestroVfsPath* source,
                                                                     KestroVfsPath* target, bool replace,
                                                                     GError** error);

// The n-th name for a copy of, or a link to, the source in that folder: "copy of x", "another copy of x"...
[[nodiscard]] glue::Ref<KestroVfsPath> kestro_vfs_io_xfer_make_duplicate_path(const KestroVfsPath* source,
                                                                              KestroVfsPath* target_folder,
                                                                              unsigned n, bool link,
                                                                              GError** error);
