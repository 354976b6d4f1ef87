// The side pane of places and bookmarks. It also adds the "Send To" entry that bookmarks folders.
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_SHORTCUTS_PANE (kestro_shortcuts_pane_get_type())
GLUE_DECLARE_TYPE(KestroShortcutsPane, kestro_shortcuts_pane, KESTRO, SHORTCUTS_PANE)
