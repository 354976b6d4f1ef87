// The rubber band. It flips the selection of the items that it covers, and flips it back as it leaves them.
#include <algorithm>

#include "qel/icon-view/qel-icon-view-private.h"

namespace qel::icon_view {
namespace {

constexpr guint kScrollInterval = 30;

// Were the view a drag source as well, GTK would take the band for the start of a drag.
void block_drag_source(QelIconView* self, bool block) {
  gpointer site = g_object_get_data(G_OBJECT(self), "gtk-site-data");
  if (!site) return;
  const auto change = block ? g_signal_handlers_block_matched : g_signal_handlers_unblock_matched;
  change(self, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, site);
}

void redraw_difference(GdkWindow* window, const GdkRectangle& before, const GdkRectangle& after) {
  const auto region = glue::own(gdk_region_rectangle(&before));
  gdk_region_union_with_rect(region.get(), &after);
  GdkRectangle common;
  if (gdk_rectangle_intersect(&before, &after, &common) && common.width > 2 && common.height > 2) {
    const GdkRectangle inside{common.x + 1, common.y + 1, common.width - 2, common.height - 2};
    gdk_region_subtract(region.get(), glue::own(gdk_region_rectangle(&inside)).get());
  }
  gdk_window_invalidate_region(window, region.get(), TRUE);
}

bool is_covered(const Place& place, const GdkRectangle& band, bool has_shape) {
  const auto overlaps = [&](const GdkRectangle& rect) {
    return gdk_rectangle_intersect(&rect, &band, nullptr);
  };
  // Lines that a fast scroll jumped over were never measured, and count with their whole slots.
  if (!has_shape) return overlaps(place.rect);
  return std::any_of(place.cells.begin(), place.cells.end(),
                     [&](const CellPlace& cell) { return overlaps(cell.box); });
}

bool set_in_band(QelIconView* self, int index, bool in_band) {
  QelIconViewItem& item = self->state.items[index];
  if (item.in_band == in_band) return false;
  item.in_band = in_band;
  return set_selected(self, index, !item.selected);
}

Range lines_spanning(const Grid& grid, GdkPoint a, GdkPoint b) {
  const int first = grid.metrics().along(a);
  const int second = grid.metrics().along(b);
  return grid.lines_between(std::min(first, second), std::max(first, second));
}

// Returns whether the selection changed.
bool flip_covered_items(QelIconView* self, RubberBand& band, GdkPoint old_end) {
  const Grid& grid = self->state.grid;
  const Range covered_lines = lines_spanning(grid, band.start, band.end);
  const Range covered = grid.items_of(covered_lines);
  GdkRectangle rect = band_rectangle(band);
  --rect.width;
  --rect.height;

  bool changed = false;
  const Range before = band.items_moved ? Range{0, self->state.items.size()} : band.flipped;
  for (int index = before.begin; index < std::min(before.end, covered.begin); ++index)
    changed |= set_in_band(self, index, false);
  for (int index = std::max(before.begin, covered.end); index < before.end; ++index)
    changed |= set_in_band(self, index, false);

  // While the band only gets longer or shorter, as in a scroll, the lines behind its end stay as they are.
  const bool same_breadth = grid.metrics().in_rows ? old_end.x == band.end.x : old_end.y == band.end.y;
  const Range lines =
      same_breadth && !band.items_moved ? lines_spanning(grid, old_end, band.end) : covered_lines;
  const auto styles = cell_styles(self);
  for (int line = lines.begin; line < lines.end; ++line) {
    const bool is_measured = grid.is_measured(line);
    for (const Place& place : grid.place_line(line, styles))
      changed |= set_in_band(self, place.index, is_covered(place, rect, is_measured || !place.cells.empty()));
  }
  band.flipped = covered;
  band.items_moved = false;
  return changed;
}

// The band never reaches beyond what is in sight, so that it selects what it is drawn over; the view
// scrolls towards a pointer outside instead.
GdkPoint in_sight(QelIconView* self, GdkPoint pointer) {
  const Size& viewport = self->state.grid.metrics().viewport;
  const GdkPoint corner = scroll_position(self);
  return {std::clamp(pointer.x, corner.x, corner.x + std::max(viewport.width - 1, 0)),
          std::clamp(pointer.y, corner.y, corner.y + std::max(viewport.height - 1, 0))};
}

void move_band_end(QelIconView* self, GdkPoint pointer) {
  auto& s = self->state;
  ensure_layout(self);
  if (!s.band) return;
  const GdkRectangle before = band_rectangle(*s.band);
  const GdkPoint old_end = std::exchange(s.band->end, in_sight(self, pointer));
  redraw_difference(s.bin_window, before, band_rectangle(*s.band));
  if (flip_covered_items(self, *s.band, old_end)) emit_selection_changed(self);
}

// The pointer is read on every tick: once it has left the view, its motion may be told to the widget
// below it rather than to this one.
void follow_pointer(QelIconView* self) {
  auto& s = self->state;
  GdkPoint pointer;
  gdk_window_get_pointer(gtk_widget_get_window(GTK_WIDGET(self)), &pointer.x, &pointer.y, nullptr);
  const Metrics& metrics = s.grid.metrics();
  const int position = metrics.along(pointer);
  const int step = position - std::clamp(position, 0, metrics.along(metrics.viewport));
  scroll_by((s.settings.in_rows ? s.vertical : s.horizontal).adjustment.get(), step);
  update_rubber_band(self);
}

}  // namespace

GdkRectangle band_rectangle(const RubberBand& band) {
  return {std::min(band.start.x, band.end.x), std::min(band.start.y, band.end.y),
          std::abs(band.start.x - band.end.x) + 1, std::abs(band.start.y - band.end.y) + 1};
}

void start_rubber_band(QelIconView* self, GdkPoint point) {
  stop_rubber_band(self);
  auto& s = self->state;
  s.band = RubberBand{point, point};
  s.auto_scroll = glue::timeout(G_PRIORITY_DEFAULT, kScrollInterval, [self] {
    follow_pointer(self);
    return true;
  });
  gtk_grab_add(GTK_WIDGET(self));
  block_drag_source(self, true);
}

void drag_rubber_band(QelIconView* self, GdkPoint pointer) {
  move_band_end(self, pointer);
}

void update_rubber_band(QelIconView* self) {
  if (!self->state.band) return;
  // Asked of the widget's window: the bin window may be too far out for the display's coordinates.
  GdkPoint pointer;
  gdk_window_get_pointer(gtk_widget_get_window(GTK_WIDGET(self)), &pointer.x, &pointer.y, nullptr);
  move_band_end(self, to_icon_coords(self, pointer.x, pointer.y));
}

void stop_rubber_band(QelIconView* self) {
  auto& s = self->state;
  if (!s.band) return;
  const Range flipped = s.band->items_moved || s.layout_stale ? Range{0, s.items.size()} : s.band->flipped;
  for (int index = flipped.begin; index < flipped.end; ++index) s.items[index].in_band = false;
  s.band.reset();
  s.auto_scroll.reset();
  gtk_grab_remove(GTK_WIDGET(self));
  block_drag_source(self, false);
  gtk_widget_queue_draw(GTK_WIDGET(self));
}

}  // namespace qel::icon_view
