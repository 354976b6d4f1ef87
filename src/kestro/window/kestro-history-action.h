// An action whose toolbar button has a drop-down menu.
// The signal "show-menu" (GtkMenu*) hands out an empty menu to fill each time the arrow is pressed.
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_HISTORY_ACTION (kestro_history_action_get_type())
GLUE_DECLARE_TYPE(KestroHistoryAction, kestro_history_action, KESTRO, HISTORY_ACTION)

[[nodiscard]] glue::Ref<GtkAction> kestro_history_action_new(const char* name, const char* label,
                                                             const char* tooltip, const char* stock_id);
