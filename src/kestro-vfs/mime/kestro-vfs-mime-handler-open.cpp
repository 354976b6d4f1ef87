// Opening a file or a URI with whatever is the default for it.

#include <algorithm>

#include "glue/glue.h"
#include "kestro-vfs/core/kestro-vfs-info.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"
#include "kestro-vfs/mime/kestro-vfs-mime-handler.h"
#include "kestro-vfs/mime/kestro-vfs-preferred-programs.h"
#include "kestro-vfs/system/kestro-vfs-exec.h"

namespace {

KestroVfsMimeOpenResult result_of(bool started) {
  return started ? KESTRO_VFS_MIME_OPEN_STARTED : KESTRO_VFS_MIME_OPEN_FAILED;
}

std::string scheme_of(std::string_view uri) {
  const size_t end = uri.find_first_of(":/");
  return std::string(end != std::string_view::npos && uri[end] == ':' ? uri.substr(0, end) : "file");
}

bool open_local(const char* uri, GdkScreen* screen, GError** error) {
  // Running a link launcher comes back here with its target.
  static std::vector<std::string> being_opened;
  if (std::find(being_opened.begin(), being_opened.end(), uri) != being_opened.end()) {
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_LOOP, _("The link leads back to itself"));
    return false;
  }
  being_opened.emplace_back(uri);
  const KestroVfsMimeOpenResult result = kestro_vfs_mime_handler_default_exec(uri, nullptr, screen, error);
  being_opened.pop_back();

  if (result == KESTRO_VFS_MIME_OPEN_NO_APPLICATION) _kestro_vfs_set_no_application_error(error, uri);
  return result == KESTRO_VFS_MIME_OPEN_STARTED;
}

bool open_remote(const char* uri, GdkScreen* screen, const std::string& scheme, GError** error) {
  const auto argv = _kestro_vfs_build_uri_command(uri, scheme.c_str(), error);
  if (!argv) return false;

  // A program outside the usual folders may expect to start among its own files.
  const std::string folder = glue::take_string(g_path_get_dirname(argv->front().c_str()));
  return kestro_vfs_exec_spawn_on_screen(screen, folder.ends_with("/bin") ? nullptr : folder.c_str(), *argv,
                                         nullptr, G_SPAWN_DEFAULT, false, nullptr, error);
}

}  // namespace

KestroVfsMimeOpenResult kestro_vfs_mime_handler_default_exec(const char* location, KestroVfsInfo* info,
                                                             GdkScreen* screen, GError** error) {
  g_return_val_if_fail(location != nullptr, KESTRO_VFS_MIME_OPEN_FAILED);
  const auto path = kestro_vfs_path_new(location, error);
  if (!path) return KESTRO_VFS_MIME_OPEN_FAILED;
  const auto record = info ? glue::retain(info) : kestro_vfs_info_new_for_path(path.get(), error);
  if (!record) return KESTRO_VFS_MIME_OPEN_FAILED;

  if (record->flags & KESTRO_VFS_FILE_FLAGS_EXECUTABLE)
    return result_of(kestro_vfs_info_execute(record.get(), screen, {}, nullptr, error));

  const auto database = kestro_vfs_mime_database_get_default();
  const auto application =
      kestro_vfs_mime_database_get_default_application(database.get(), record->mime_info.get());
  if (!application) return KESTRO_VFS_MIME_OPEN_NO_APPLICATION;
  return result_of(
      kestro_vfs_mime_handler_exec(KESTRO_VFS_MIME_HANDLER(application.get()), screen, {path}, error));
}

bool kestro_vfs_mime_open_URI_as(const char* uri, GdkScreen* screen, const char* scheme, GError** error) {
  g_return_val_if_fail(uri != nullptr, false);
  const std::string chosen = scheme ? scheme : scheme_of(uri);
  return chosen == "file" ? open_local(uri, screen, error) : open_remote(uri, screen, chosen, error);
}

bool kestro_vfs_mime_open_URI(const char* uri, GdkScreen* screen, GError** error) {
  return kestro_vfs_mime_open_URI_as(uri, screen, nullptr, error);
}
