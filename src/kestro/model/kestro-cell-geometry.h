// The part of GtkCellRenderer's get_size that the icon and text renderers share.
#pragma once

#include "qel/qel-cell-renderer-utils.h"

// Answers get_size for content of that size: with the padding around it, and aligned in the cell area. The
// area and any of the results may be null.
inline void kestro_cell_report_size(GtkCellRenderer* cell, GtkWidget* widget, const GdkRectangle* cell_area,
                                    GtkRequisition content, int* x_offset, int* y_offset, int* width,
                                    int* height) {
  const int padded_width = content.width + 2 * cell->xpad;
  const int padded_height = content.height + 2 * cell->ypad;
  const GdkPoint offset = qel_cell_renderer_align(cell, widget, cell_area, padded_width, padded_height);
  if (x_offset) *x_offset = cell_area ? offset.x + cell->xpad : 0;
  if (y_offset) *y_offset = cell_area ? offset.y + cell->ypad : 0;
  if (width) *width = padded_width;
  if (height) *height = padded_height;
}
