/*
 * Defines a handler type without state of its own, which checks the command and name and leaves
 * the rest to the parent's constructor.
 */
#include "kestro-vfs/mime/kestro-vfs-mime-action.h"

#include "kestro-vfs/mime/kestro-vfs-mime-handler-private.h"

struct KestroVfsMimeAction {
  // Has to be the first member, so that a pointer to the action also serves as one to its handler.
  KestroVfsMimeHandler parent;
};
GLUE_DEFINE_TYPE(KestroVfsMimeAction, kestro_vfs_mime_action, KESTRO_VFS_TYPE_MIME_HANDLER)

static void kestro_vfs_mime_action_class_init(KestroVfsMimeActionClass*) {}

static void kestro_vfs_mime_action_init(KestroVfsMimeAction*) {}

glue::Ref<KestroVfsMimeAction> _kestro_vfs_mime_action_new(const char* command, const char* name,
                                                           const char* icon,
                                                           KestroVfsMimeHandlerFlags flags) {
  g_return_val_if_fail(command != nullptr, nullptr);
  g_return_val_if_fail(name != nullptr && g_utf8_validate(name, -1, nullptr), nullptr);
  return _kestro_vfs_mime_handler_new<KestroVfsMimeAction>(KESTRO_VFS_TYPE_MIME_ACTION, command, name, icon,
                                                           flags);
}
