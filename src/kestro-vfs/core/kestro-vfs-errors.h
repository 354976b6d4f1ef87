// The errors that many operations of the file system layer share. All are in the domain G_FILE_ERROR.
#pragma once

#include "glue/error.h"
#include "kestro-vfs/core/kestro-vfs-path.h"

// The message is the system's text.
inline void _kestro_vfs_set_g_error_from_errno(GError** error, int errno_value) {
  glue::set_errno_error(error, errno_value);
}
void _kestro_vfs_set_g_error_from_current_errno(GError** error);

// The message is "<formatted text>: <the system's text>".
void _kestro_vfs_set_g_error_from_errno_format(GError** error, int errno_value, const char* format, ...)
    G_GNUC_PRINTF(3, 4);

void _kestro_vfs_set_g_error_not_supported(GError** error);
void _kestro_vfs_set_g_error_invalid(GError** error, const char* message);

// Fails as not supported when a path of the list lies in the trash.
[[nodiscard]] bool _kestro_vfs_check_only_local(const KestroVfsPathList& path_list, GError** error);
