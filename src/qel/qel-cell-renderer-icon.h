// Draws "icon", a theme icon's name or an absolute image file name, at "size" pixels. With "follow-state"
// it is tinted in a selected row and brightened under the pointer.
#pragma once

#include "glue/type.h"

#define QEL_TYPE_CELL_RENDERER_ICON (qel_cell_renderer_icon_get_type())
GLUE_DECLARE_TYPE(QelCellRendererIcon, qel_cell_renderer_icon, QEL, CELL_RENDERER_ICON)

GtkCellRenderer* qel_cell_renderer_icon_new();
