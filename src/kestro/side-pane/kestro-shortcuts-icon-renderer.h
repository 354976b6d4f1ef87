// The icon renderer of the side panes: it draws the icon of its "volume" when it has one, else of its "file".
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_SHORTCUTS_ICON_RENDERER (kestro_shortcuts_icon_renderer_get_type())
GLUE_DECLARE_TYPE(KestroShortcutsIconRenderer, kestro_shortcuts_icon_renderer, KESTRO,
                  SHORTCUTS_ICON_RENDERER)

GtkCellRenderer* kestro_shortcuts_icon_renderer_new();
