// Collecting the paths below a folder, for jobs.
#pragma once

#include "kestro-vfs/core/kestro-vfs-path.h"

enum KestroVfsIoScanFlags : unsigned {
  KESTRO_VFS_IO_SCAN_NONE = 0,
  KESTRO_VFS_IO_SCAN_RECURSIVE = 1 << 0,
  KESTRO_VFS_IO_SCAN_FOLLOW_LINKS = 1 << 1,
};
GLUE_FLAGS(KestroVfsIoScanFlags);

// The real entries of a local or trashed folder. In a recursive scan every folder comes after its contents,
// and subfolders that are unreadable or have gone are not entered. `cancelled` may be null; once it is set
// the scan fails with G_FILE_ERROR_INTR.
[[nodiscard]] std::optional<KestroVfsPathList> kestro_vfs_io_scan_folder(KestroVfsPath* path,
                                                                         const std::atomic<bool>* cancelled,
                                                                         KestroVfsIoScanFlags flags,
                                                                         GError** error);

enum KestroVfsIoTreeFlags : unsigned {
  KESTRO_VFS_IO_TREE_NONE = 0,
  KESTRO_VFS_IO_TREE_SIZES = 1 << 0,    // else what the folder tells of an entry's type is enough
  KESTRO_VFS_IO_TREE_REMOVAL = 1 << 1,  // also note why a folder's entries could not be removed
};
GLUE_FLAGS(KestroVfsIoTreeFlags);

// An item with all that lies below it, read by descriptor, so that neither the depth of a tree nor the
// length of its names limits it. Links are not followed.
struct KestroVfsIoTree {
  glue::Ref<KestroVfsPath> path;
  KestroVfsFileType type = KESTRO_VFS_FILE_TYPE_UNKNOWN;
  guint64 size = 0;    // of the item itself, when sizes are read
  dev_t device = 0;    // when sizes are read
  ino_t inode = 0;     // likewise
  int unreadable = 0;  // why the entries of a folder, or the item itself, could not be read (an errno)
  int fixed = 0;       // why the entries of a folder could not be removed (an errno), when asked
  std::vector<KestroVfsIoTree> children;

  bool is_folder() const { return type == KESTRO_VFS_FILE_TYPE_DIRECTORY; }
  size_t count() const;  // the item and all below it
};

// Reads the entry `name` of an open folder, known to the user as `path`, and all below it. Only an item
// that cannot itself be looked at fails (with its errno), and a cancellation (G_FILE_ERROR_INTR); a folder
// that cannot be read keeps the reason in `unreadable`.
[[nodiscard]] std::optional<KestroVfsIoTree> kestro_vfs_io_tree_read(int folder, const char* name,
                                                                     glue::Ref<KestroVfsPath> path,
                                                                     KestroVfsIoTreeFlags flags,
                                                                     const std::atomic<bool>* cancelled,
                                                                     GError** error);

// The same for a local or trashed path, reached however long its absolute name is.
[[nodiscard]] std::optional<KestroVfsIoTree> kestro_vfs_io_tree_read_path(KestroVfsPath* path,
                                                                          KestroVfsIoTreeFlags flags,
                                                                          const std::atomic<bool>* cancelled,
                                                                          GError** error);
