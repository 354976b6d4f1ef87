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
