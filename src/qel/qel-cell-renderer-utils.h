// What cell renderers of icons and labels have in common.
#pragma once

#include "glue/ref.h"

// Where content of that size lies in the cell area by the renderer's alignment, from the area's corner.
// Without an area, or where the content does not fit, that is 0.
GdkPoint qel_cell_renderer_align(GtkCellRenderer* renderer, GtkWidget* widget, const GdkRectangle* cell_area,
                                 int width, int height);

// The style's "focus-line-width" and "focus-padding" together.
int qel_cell_renderer_focus_border(GtkWidget* widget);

// The state whose colours show a selection: it is duller in a widget without the focus.
GtkStateType qel_cell_renderer_selection_state(GtkWidget* widget);

// Fills a box with cut corners in the selection's colour.
void qel_cell_renderer_draw_selection(GdkWindow* window, GtkWidget* widget, const GdkRectangle& box,
                                      const GdkRectangle& clip);

// The image tinted when the flags say selected, brightened when prelit, and greyed when the renderer or the
// widget is insensitive.
glue::Ref<GdkPixbuf> qel_cell_renderer_show_state(GtkCellRenderer* renderer, GtkWidget* widget,
                                                  GdkPixbuf* image, GtkCellRendererState flags);

// The place of an image in the middle of an area.
GdkRectangle qel_cell_renderer_center(const GdkRectangle& area, const GdkPixbuf* image);

void qel_cell_renderer_draw_image(GdkWindow* window, const GdkPixbuf* image, const GdkRectangle& place,
                                  const GdkRectangle& clip);
