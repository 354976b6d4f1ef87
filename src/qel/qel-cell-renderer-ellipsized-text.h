// A GtkCellRendererText that, with "follow-state", draws its own selection box and focus frame close
// around the text, as an icon view needs.
#pragma once

#include "glue/type.h"

#define QEL_TYPE_CELL_RENDERER_ELLIPSIZED_TEXT (qel_cell_renderer_ellipsized_text_get_type())
GLUE_DECLARE_TYPE(QelCellRendererEllipsizedText, qel_cell_renderer_ellipsized_text, QEL,
                  CELL_RENDERER_ELLIPSIZED_TEXT)

GtkCellRenderer* qel_cell_renderer_ellipsized_text_new();
