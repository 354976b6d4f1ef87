// One "Desktop Action" of an application; a KestroVfsMimeHandler.
#pragma once

#include "kestro-vfs/mime/kestro-vfs-mime-handler.h"

#define KESTRO_VFS_TYPE_MIME_ACTION (kestro_vfs_mime_action_get_type())
GLUE_DECLARE_TYPE(KestroVfsMimeAction, kestro_vfs_mime_action, KESTRO_VFS, MIME_ACTION)

// The icon may be null.
glue::Ref<KestroVfsMimeAction> _kestro_vfs_mime_action_new(const char* command, const char* name,
                                                           const char* icon, KestroVfsMimeHandlerFlags flags);
