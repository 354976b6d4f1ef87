#include "kestro-vfs/core/kestro-vfs-errors.h"

#include <algorithm>

#include "glue/glue.h"

void _kestro_vfs_set_g_error_from_current_errno(GError** error) {
  glue::set_errno_error(error, errno);
}

void _kestro_vfs_set_g_error_from_errno_format(GError** error, int errno_value, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  glue::set_errno_error(error, errno_value, "%s", glue::vformat(format, arguments).c_str());
  va_end(arguments);
}

void _kestro_vfs_set_g_error_not_supported(GError** error) {
  g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_NOSYS, _("Operation not supported"));
}

void _kestro_vfs_set_g_error_invalid(GError** error, const char* message) {
  g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, message);
}

bool _kestro_vfs_check_only_local(const KestroVfsPathList& path_list, GError** error) {
  if (std::ranges::all_of(path_list, [](const auto& path) { return kestro_vfs_path_is_local(path.get()); }))
    return true;
  _kestro_vfs_set_g_error_not_supported(error);
  return false;
}
