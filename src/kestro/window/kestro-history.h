// The back and forward lists of a window, with the actions "back" and "forward" that walk them.
// A KestroNavigator: bind the window's "current-directory" to it and follow its "change-directory".
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_HISTORY (kestro_history_get_type())
GLUE_DECLARE_TYPE(KestroHistory, kestro_history, KESTRO, HISTORY)

// The "action-group" property: the group that holds the two actions, or null.
GtkActionGroup* kestro_history_get_action_group(KestroHistory* history);
void kestro_history_set_action_group(KestroHistory* history, GtkActionGroup* group);
