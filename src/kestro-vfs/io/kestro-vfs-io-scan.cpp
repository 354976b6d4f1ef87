#include "kestro-vfs/io/kestro-vfs-io-scan.h"

#include <algorithm>

#include "kestro-vfs/core/kestro-vfs-errors.h"
#include "kestro-vfs/io/kestro-vfs-io-trash.h"
#include "kestro-vfs/io/kestro-vfs-os.h"

namespace {

bool is_reason_to_skip(const glue::Error& error) {
  constexpr GFileError kCodes[] = {G_FILE_ERROR_ACCES, G_FILE_ERROR_NOENT, G_FILE_ERROR_NOTDIR,
                                   G_FILE_ERROR_PERM};
  return std::ranges::any_of(kCodes, [&](GFileError code) { return error.matches(G_FILE_ERROR, code); });
}

bool scan_into(KestroVfsPathList& result, KestroVfsPath* path, const std::atomic<bool>* cancelled,
               KestroVfsIoScanFlags flags, GError** error) {
  const bool follow = flags & KESTRO_VFS_IO_SCAN_FOLLOW_LINKS;
  KestroVfsPathList subfolders;
  KestroVfsPathList* wanted = flags & KESTRO_VFS_IO_SCAN_RECURSIVE ? &subfolders : nullptr;
  auto entries =
      kestro_vfs_path_is_trash(path)
          ? kestro_vfs_io_trash_scan_folder(path, follow, wanted, error)
          : kestro_vfs_os_read_folder(path, kestro_vfs_path_dup_string(path), follow, wanted, error);
  if (!entries) return false;

  for (const auto& subfolder : subfolders) {
    if (cancelled && *cancelled) {
      _kestro_vfs_set_g_error_from_errno(error, EINTR);
      return false;
    }
    glue::Error failure;
    if (!scan_into(result, subfolder.get(), cancelled, flags, failure.out()) && !is_reason_to_skip(failure)) {
      failure.propagate(error);
      return false;
    }
  }
  std::ranges::move(*entries, std::back_inserter(result));
  return true;
}

}  // namespace

std::optional<KestroVfsPathList> kestro_vfs_io_scan_folder(KestroVfsPath* path,
                                                           const std::atomic<bool>* cancelled,
                                                           KestroVfsIoScanFlags flags, GError** error) {
  KestroVfsPathList result;
  if (!scan_into(result, path, cancelled, flags, error)) return std::nullopt;
  return result;
}
