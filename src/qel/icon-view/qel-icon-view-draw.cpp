// Painting the items, the drop indicator and the rubber band.
#include "qel/icon-view/qel-icon-view-private.h"
#include "qel/qel-cell-renderer-utils.h"

GLUE_OWNED(GdkColor, gdk_color_free);

namespace qel::icon_view {
namespace {

GdkRectangle grown(const GdkRectangle& rect, int border) {
  return {rect.x - border, rect.y - border, rect.width + 2 * border, rect.height + 2 * border};
}

// GDK takes a negative size as the drawable's own, so without this check a cell smaller than the
// selection inset, shrunk from 8 to -2 pixels wide, would be filled far beyond its edges.
void fill(GdkDrawable* drawable, GdkGC* context, const GdkRectangle& rect) {
  if (rect.width > 0 && rect.height > 0)
    gdk_draw_rectangle(drawable, context, TRUE, rect.x, rect.y, rect.width, rect.height);
}

// A plain text renderer writes in the selection's text colour but leaves the background to its view.
bool needs_selection_background(GtkCellRenderer* renderer) {
  // The lookup comes before the read because GObject warns about a property that the renderer's
  // class lacks.
  return GTK_IS_CELL_RENDERER_TEXT(renderer) &&
         !(g_object_class_find_property(G_OBJECT_GET_CLASS(renderer), "follow-state") &&
           glue::get_property<bool>(renderer, "follow-state"));
}

// Draws the item with its top left at `corner`, so the same code serves the view, where the shift
// is zero, and the drag icon.
void paint_item(QelIconView* self, const Place& place, GdkDrawable* drawable, GdkPoint corner) {
  constexpr int kSelectionInset = 5;
  const auto& s = self->state;
  GtkWidget* widget = GTK_WIDGET(self);
  if (!set_cell_data(self, place.index)) return;

  const bool selected = s.items[place.index].selected;
  GtkCellRendererState flags{};
  if (selected) flags |= GTK_CELL_RENDERER_SELECTED;
  if (place.index == s.marks.prelight) flags |= GTK_CELL_RENDERER_PRELIT;
  if (place.index == s.marks.cursor && s.draw_focus) flags |= GTK_CELL_RENDERER_FOCUSED;

  for (const CellPlace& cell : place.cells) {
    GtkCellRenderer* renderer = renderer_at(self, cell.position);
    if (!renderer || !gtk_cell_renderer_get_visible(renderer)) continue;
    GdkRectangle area = cell.area;
    // For an item at (100, 200) and the corner (1, 1), a cell at (104, 203) is drawn at (5, 4).
    area.x += corner.x - place.rect.x;
    area.y += corner.y - place.rect.y;
    if (selected && needs_selection_background(renderer)) {
      const GtkStateType state = qel_cell_renderer_selection_state(widget);
      fill(drawable, gtk_widget_get_style(widget)->base_gc[state], grown(area, -kSelectionInset));
    }
    gtk_cell_renderer_render(renderer, drawable, widget, &area, &area, &area, flags);
  }
}

// The strips lie astride the item's edge: with x 10 and width 40, DROP_RIGHT covers pixels 49 and
// 50, the second outside the item. NO_DROP gives an empty rectangle, which paint_items does not
// draw.
GdkRectangle drop_indicator(const GdkRectangle& item, QelIconViewDropPosition position) {
  switch (position) {
    case QEL_ICON_VIEW_DROP_INTO: return item;
    case QEL_ICON_VIEW_DROP_LEFT: return {item.x - 1, item.y, 2, item.height};
    case QEL_ICON_VIEW_DROP_RIGHT: return {item.x + item.width - 1, item.y, 2, item.height};
    case QEL_ICON_VIEW_DROP_ABOVE: return {item.x, item.y - 1, item.width, 2};
    case QEL_ICON_VIEW_DROP_BELOW: return {item.x, item.y + item.height - 1, item.width, 2};
    case QEL_ICON_VIEW_NO_DROP: break;
  }
  return {};
}

void paint_items(QelIconView* self, const GdkEventExpose* event) {
  const auto& s = self->state;
  GtkWidget* widget = GTK_WIDGET(self);
  const Metrics& metrics = s.grid.metrics();
  const int start = metrics.along(GdkPoint{event->area.x, event->area.y});
  // A pixel more at either end, since a drop indicator reaches one pixel out of its item and,
  // without spacing, into the next line.
  const Range lines =
      s.grid.lines_between(start - 1, start + metrics.along(Size{event->area.width, event->area.height}));
  const auto styles = cell_styles(self);

  GdkRectangle indicator{};
  // Painting runs renderers that may change the model, so the layout is checked again before each
  // line. The inner loop walks its own copy of the places.
  for (int line = lines.begin; line < lines.end && !s.layout_stale; ++line) {
    for (const Place& place : s.grid.place_line(line, styles)) {
      const GdkRectangle reach = grown(place.rect, metrics.focus_width);
      if (gdk_region_rect_in(event->region, &reach) == GDK_OVERLAP_RECTANGLE_OUT) continue;
      paint_item(self, place, s.bin_window, {place.rect.x, place.rect.y});
      if (place.index == s.marks.drop_target) indicator = drop_indicator(place.rect, s.drop_position);
    }
  }
  // Drawn after the loop, or items painted later could cover part of it.
  if (indicator.width > 0) {
    gtk_paint_focus(gtk_widget_get_style(widget), s.bin_window, gtk_widget_get_state(widget), nullptr, widget,
                    "iconview-drop-indicator", indicator.x, indicator.y, indicator.width, indicator.height);
  }
}

// The fill goes under the items, on the bare background, and the outline over them.
void paint_band(QelIconView* self, const GdkEventExpose* event, bool outline) {
  if (!self->state.band) return;
  // Cut down to what is exposed, since a long band is beyond the range of the drawing library's numbers.
  GdkRectangle rect = band_rectangle(*self->state.band);
  // The extra pixel avoids false outlines: where a band is cut at an exposed area from 200 to 299,
  // its edges land on 199 and 300, outside that area.
  const GdkRectangle exposed = grown(event->area, 1);
  if (!gdk_rectangle_intersect(&rect, &exposed, &rect)) return;

  GdkColor* chosen = nullptr;
  guchar alpha = 0;
  gtk_widget_style_get(GTK_WIDGET(self), "selection-box-color", &chosen, "selection-box-alpha", &alpha,
                       nullptr);
  // `color` may refer to this copy, so its owner has to live until the function ends. Null means
  // that the theme names no colour.
  const auto owner = glue::own(chosen);
  const GdkColor& color = chosen ? *chosen : gtk_widget_get_style(GTK_WIDGET(self))->base[GTK_STATE_SELECTED];

  const auto cairo = glue::own(gdk_cairo_create(event->window));
  cairo_set_source_rgba(cairo.get(), color.red / 65535.0, color.green / 65535.0, color.blue / 65535.0,
                        outline ? 1 : alpha / 255.0);
  gdk_cairo_rectangle(cairo.get(), &rect);
  // Under the even-odd rule the inner rectangle is a hole, which leaves a one-pixel frame: 10 by 6
  // around 8 by 4 fills 28 pixels. A band 2 pixels thin has no inside and is filled whole.
  if (outline && rect.width > 2 && rect.height > 2) {
    const GdkRectangle inside = grown(rect, -1);
    gdk_cairo_rectangle(cairo.get(), &inside);
    cairo_set_fill_rule(cairo.get(), CAIRO_FILL_RULE_EVEN_ODD);
  }
  cairo_fill(cairo.get());
}

}  // namespace

// Layout comes before scrolling, because the target's position depends on it, and both come before
// painting. The scroll position is read first to notice a move by either.
gboolean qel_icon_view_expose_event(GtkWidget* widget, GdkEventExpose* event) {
  auto* self = QEL_ICON_VIEW(widget);
  auto& s = self->state;
  if (event->window != s.bin_window) return FALSE;

  const GdkPoint before = scroll_position(self);
  ensure_layout(self);
  scroll_to_target(self);
  // Cleared so that the next expose does not pull the view back.
  s.marks.scroll_target = kNone;
  // After a scroll the exposed area is no longer the one in sight, and another expose is on its way.
  const GdkPoint after = scroll_position(self);
  if (after.x != before.x || after.y != before.y) return FALSE;

  paint_band(self, event, false);
  paint_items(self, event);
  paint_band(self, event, true);
  parent_widget_class()->expose_event(widget, event);
  return FALSE;
}

void redraw_item(QelIconView* self, int index) {
  const auto& s = self->state;
  // With a stale layout the grid's rectangles no longer match the items.
  if (!s.bin_window || s.layout_stale || !s.in_sight.contains(index)) return;
  // At least a pixel, for the drop indicator.
  const GdkRectangle rect = grown(s.grid.place(index).rect, std::max(1, s.grid.metrics().focus_width));
  gdk_window_invalidate_rect(s.bin_window, &rect, TRUE);
}

}  // namespace qel::icon_view

using namespace qel::icon_view;

// Gives null for a view without a window or a path that leads to no item. The item is drawn one
// pixel in, so one of 48 by 32 gets a pixmap of 50 by 34.
glue::Ref<GdkPixmap> qel_icon_view_create_drag_icon(QelIconView* icon_view, GtkTreePath* path) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), nullptr);
  g_return_val_if_fail(gtk_tree_path_get_depth(path) > 0, nullptr);
  if (!icon_view->state.bin_window) return nullptr;
  const Place place = place_of(icon_view, index_of(path));
  if (place.index == kNone) return nullptr;

  GtkWidget* widget = GTK_WIDGET(icon_view);
  const GtkStyle* style = gtk_widget_get_style(widget);
  const GdkRectangle whole{0, 0, place.rect.width + 2, place.rect.height + 2};
  auto pixmap = glue::adopt(gdk_pixmap_new(icon_view->state.bin_window, whole.width, whole.height, -1));
  fill(pixmap.get(), style->base_gc[gtk_widget_get_state(widget)], whole);
  paint_item(icon_view, place, pixmap.get(), {1, 1});
  gdk_draw_rectangle(pixmap.get(), style->black_gc, FALSE, 1, 1, whole.width - 1, whole.height - 1);
  return pixmap;
}
