#include "kestro/app/kestro-file-launch.h"

#include "kestro-vfs/mime/kestro-vfs-mime-handler.h"
#include "kestro/app/kestro-application.h"
#include "kestro/app/kestro-parent.h"
#include "kestro/dialogs/kestro-chooser-dialog.h"

bool kestro_file_launch(KestroFile* file, gpointer parent_object, GError** error) {
  const KestroParent parent(parent_object);
  if (kestro_file_is_directory(file)) {
    kestro_application_open_folder(kestro_application_get().get(), file, parent.screen());
    return true;
  }

  const auto info = glue::retain(kestro_file_get_info(file));
  const KestroVfsMimeOpenResult result = kestro_vfs_mime_handler_default_exec(
      kestro_file_dup_uri(file).c_str(), info.get(), parent.screen(), error);
  if (result == KESTRO_VFS_MIME_OPEN_NO_APPLICATION) kestro_show_chooser_dialog(parent.get(), file, true);
  return result != KESTRO_VFS_MIME_OPEN_FAILED;
}
