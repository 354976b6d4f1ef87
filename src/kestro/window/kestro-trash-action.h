// The action "open-trash", whose icon tells whether the trash is empty.
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_TRASH_ACTION (kestro_trash_action_get_type())
GLUE_DECLARE_TYPE(KestroTrashAction, kestro_trash_action, KESTRO, TRASH_ACTION)

[[nodiscard]] glue::Ref<GtkAction> kestro_trash_action_new();
