#include "qel/qel-cell-renderer-utils.h"

#include <algorithm>

#include "qel/image/qel-gdk-pixbuf.h"

namespace {

glue::Ref<GdkPixbuf> greyed(GtkWidget* widget, GdkPixbuf* image) {
  const auto source = glue::own(gtk_icon_source_new());
  gtk_icon_source_set_pixbuf(source.get(), image);
  // Any size will do, as long as it is no wildcard: that keeps the style from scaling the image.
  gtk_icon_source_set_size(source.get(), GTK_ICON_SIZE_SMALL_TOOLBAR);
  gtk_icon_source_set_size_wildcarded(source.get(), FALSE);
  return glue::adopt(gtk_style_render_icon(gtk_widget_get_style(widget), source.get(),
                                           gtk_widget_get_direction(widget), GTK_STATE_INSENSITIVE,
                                           static_cast<GtkIconSize>(-1), widget, "gtkcellrendererpixbuf"));
}

}  // namespace

GdkPoint qel_cell_renderer_align(GtkCellRenderer* renderer, GtkWidget* widget, const GdkRectangle* cell_area,
                                 int width, int height) {
  if (!cell_area) return {};
  const bool mirrored = gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL;
  const double xalign = mirrored ? 1.0 - renderer->xalign : renderer->xalign;
  const double yalign = renderer->yalign;
  return {std::max(0, static_cast<int>(xalign * (cell_area->width - width))),
          std::max(0, static_cast<int>(yalign * (cell_area->height - height)))};
}

int qel_cell_renderer_focus_border(GtkWidget* widget) {
  int line_width = 0;
  int padding = 0;
  gtk_widget_style_get(widget, "focus-line-width", &line_width, "focus-padding", &padding, nullptr);
  return line_width + padding;
}

GtkStateType qel_cell_renderer_selection_state(GtkWidget* widget) {
  return gtk_widget_has_focus(widget) ? GTK_STATE_SELECTED : GTK_STATE_ACTIVE;
}

void qel_cell_renderer_draw_selection(GdkWindow* window, GtkWidget* widget, const GdkRectangle& box,
                                      const GdkRectangle& clip) {
  constexpr int kCut = 2;
  const int right = box.x + box.width;
  const int bottom = box.y + box.height;
  const GdkPoint corners[] = {{box.x + kCut, box.y},  {right - kCut, box.y},  {right, box.y + kCut},
                              {right, bottom - kCut}, {right - kCut, bottom}, {box.x + kCut, bottom},
                              {box.x, bottom - kCut}, {box.x, box.y + kCut}};
  const auto cairo = glue::own(gdk_cairo_create(window));
  gdk_cairo_rectangle(cairo.get(), &clip);
  cairo_clip(cairo.get());
  for (const GdkPoint& corner : corners) cairo_line_to(cairo.get(), corner.x, corner.y);
  gdk_cairo_set_source_color(cairo.get(),
                             &gtk_widget_get_style(widget)->base[qel_cell_renderer_selection_state(widget)]);
  cairo_fill(cairo.get());
}

glue::Ref<GdkPixbuf> qel_cell_renderer_show_state(GtkCellRenderer* renderer, GtkWidget* widget,
                                                  GdkPixbuf* image, GtkCellRendererState flags) {
  auto shown = glue::retain(image);
  if (flags & GTK_CELL_RENDERER_SELECTED) {
    shown = qel_gdk_pixbuf_colorize(
        shown.get(), &gtk_widget_get_style(widget)->base[qel_cell_renderer_selection_state(widget)]);
  }
  if (flags & GTK_CELL_RENDERER_PRELIT) shown = qel_gdk_pixbuf_spotlight(shown.get());
  if (gtk_widget_get_state(widget) == GTK_STATE_INSENSITIVE || !gtk_cell_renderer_get_sensitive(renderer))
    shown = greyed(widget, shown.get());
  return shown;
}

GdkRectangle qel_cell_renderer_center(const GdkRectangle& area, const GdkPixbuf* image) {
  const int width = gdk_pixbuf_get_width(image);
  const int height = gdk_pixbuf_get_height(image);
  return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

void qel_cell_renderer_draw_image(GdkWindow* window, const GdkPixbuf* image, const GdkRectangle& place,
                                  const GdkRectangle& clip) {
  GdkRectangle part;
  if (!gdk_rectangle_intersect(&place, &clip, &part)) return;
  gdk_draw_pixbuf(window, nullptr, image, part.x - place.x, part.y - place.y, part.x, part.y, part.width,
                  part.height, GDK_RGB_DITHER_NORMAL, 0, 0);
}
