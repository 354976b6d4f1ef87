// An action whose menu item opens a submenu of the user's document templates, read each time it is shown.
// It creates nothing itself. Signals: "create-empty-file" and "create-template" (KestroVfsInfo*).
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_TEMPLATES_ACTION (kestro_templates_action_get_type())
GLUE_DECLARE_TYPE(KestroTemplatesAction, kestro_templates_action, KESTRO, TEMPLATES_ACTION)

[[nodiscard]] glue::Ref<GtkAction> kestro_templates_action_new(const char* name, const char* label);
