// The part of GtkCellRenderer's get_size that the icon and text renderers share.
#pragma once

#include <gtk/gtk.h>

#include <algorithm>

// Answers get_size for content of that size: with the padding around it, and aligned in the cell area. The
// area and any of the results may be null.
inline void kestro_cell_report_size(GtkCellRenderer* cell, GtkWidget* widget, const GdkRectangle* cell_area,
                                    GtkRequisition content, int* x_offset, int* y_offset, int* width,
                                    int* height) {
  const int padded_width = content.width + 2 * cell->xpad;
  const int padded_height = content.height + 2 * cell->ypad;
  const float xalign = gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL ? 1 - cell->xalign : cell->xalign;
  const auto offset = [](float alignment, int room, int padding) {
    return std::max(0, static_cast<int>(alignment * static_cast<float>(room))) + padding;
  };
  if (x_offset) *x_offset = cell_area ? offset(xalign, cell_area->width - padded_width, cell->xpad) : 0;
  if (y_offset)
    *y_offset = cell_area ? offset(cell->yalign, cell_area->height - padded_height, cell->ypad) : 0;
  if (width) *width = padded_width;
  if (height) *height = padded_height;
}
