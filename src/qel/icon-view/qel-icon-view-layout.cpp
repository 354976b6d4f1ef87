// Keeping the grid, the adjustments and the bin window in step, and measuring items as they come into sight.
//
// Measuring a line corrects its estimated thickness and so moves all lines after it. The scroll position
// is therefore expressed as a Hold on something that the user sees, and worked out again afterwards.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <queue>

#include "qel/icon-view/qel-icon-view-label-widths.h"
#include "qel/icon-view/qel-icon-view-private.h"

namespace qel::icon_view {
namespace {

// Changes within this delay share one relayout, while ensure_layout does not wait for it.
constexpr guint kRelayoutDelay = 100;

// How many new items are measured wherever they are. A smaller model is laid out exactly from the start.
constexpr size_t kSurveySize = 256;

// The view starts `distance` before the line of an item; without an item, `distance` before the layout.
struct Hold {
  int item = kNone;
  // Negative when the line starts before the view: a line at 300 in a view that starts at 320 has
  // -20.
  int distance = 0;
  // Overrides the other two, so that the view stays at the end while the layout grows or shrinks.
  bool at_end = false;
};

int page_length(const Grid& grid) {
  return grid.metrics().along(grid.metrics().viewport);
}

// A layout shorter than the page cannot be scrolled, hence the 0.
int last_position(const Grid& grid) {
  return std::max(0, grid.metrics().along(grid.size()) - page_length(grid));
}

int position_of(const Grid& grid, const Hold& hold) {
  if (hold.at_end) return last_position(grid);
  const int origin = hold.item == kNone ? 0 : grid.line_offset(grid.line_of(hold.item));
  // The clamp matters when the layout has shrunk, or when the held line is too close to an end to
  // keep its distance.
  return std::clamp(origin - hold.distance, 0, last_position(grid));
}

Range lines_in_sight(const Grid& grid, int position) {
  return grid.lines_between(position, position + page_length(grid));
}

int current_position(QelIconView* self) {
  return self->state.grid.metrics().along(scroll_position(self));
}

// Holds on to the first line in sight that has been seen before.
Hold current_hold(QelIconView* self) {
  const Grid& grid = self->state.grid;
  const int position = current_position(self);
  // At the very start nothing is held, so the view remains there when the first lines change.
  if (position <= 0 || grid.line_count() == 0) return {};
  const Range lines = lines_in_sight(grid, position);
  int line = lines.begin;
  while (line < lines.end && !grid.is_measured(line)) ++line;
  if (line == lines.end) line = lines.begin;
  return {grid.items_of(line).begin, grid.line_offset(line) - position};
}

// The first item that starts inside the view.
int first_item_in_sight(QelIconView* self) {
  const Grid& grid = self->state.grid;
  const Metrics& metrics = grid.metrics();
  const GdkPoint corner = scroll_position(self);
  const Range lines = lines_in_sight(grid, metrics.along(corner));
  for (int line = lines.begin; line < lines.end; ++line) {
    for (const Place& place : grid.place_line(line)) {
      if (place.rect.x - metrics.row_spacing / 2 >= corner.x &&
          place.rect.y - metrics.column_spacing / 2 >= corner.y)
        return place.index;
    }
  }
  // No item need start inside the view, as when one is larger than it; the first item of the lines
  // in sight serves then.
  return lines.empty() ? kNone : grid.items_of(lines).begin;
}

Metrics current_metrics(QelIconView* self) {
  GtkWidget* widget = GTK_WIDGET(self);
  // The settings supply the part that the application chooses; the rest is read from the widget
  // each time, so that size_allocate can compare the result with what the grid was arranged for.
  Metrics metrics = self->state.settings;
  metrics.viewport = {widget->allocation.width, widget->allocation.height};
  metrics.right_to_left = gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL;
  gtk_widget_style_get(widget, "focus-line-width", &metrics.focus_width, nullptr);
  return metrics;
}

int label_width(GtkTreeModel* model, int index, int column, LabelWidths& widths) {
  GtkTreeIter iter;
  // A row that the model does not have counts as an empty label.
  if (!gtk_tree_model_iter_nth_child(model, &iter, nullptr, index)) return 0;
  glue::Value label;
  // The column must hold strings, which survey_new_items checks beforehand. A null string is
  // treated as empty.
  gtk_tree_model_get_value(model, &iter, column, label.get());
  return widths.estimate(glue::or_empty(g_value_get_string(label.get())));
}

// All slots are as wide as the widest item. Measuring the new items whose labels are the widest in the
// widget's font finds that width, so that the columns do not change when another item scrolls into sight.
// The count of characters would not do: a long name of narrow letters is narrower than a short one of wide
// letters.
void survey_new_items(QelIconView* self) {
  auto& s = self->state;
  GtkTreeModel* model = s.model.get();
  const int column = s.search.column;
  const bool has_labels = column >= 0 && column < gtk_tree_model_get_n_columns(model) &&
                          gtk_tree_model_get_column_type(model, column) == G_TYPE_STRING;
  // The widths outlast one survey, so that a later one measures only characters not met before.
  // They are dropped when sizes are invalidated.
  if (!s.label_widths) {
    s.label_widths.emplace([layout = glue::adopt(gtk_widget_create_pango_layout(GTK_WIDGET(self), nullptr))](
                               std::string_view character) {
      pango_layout_set_text(layout.get(), character.data(), static_cast<int>(character.size()));
      PangoRectangle logical;
      pango_layout_get_extents(layout.get(), nullptr, &logical);
      // Left in Pango units, since estimates are only compared with each other.
      return logical.width;
    });
  }
  LabelWidths& widths = *s.label_widths;

  using Candidate = std::pair<int, int>;  // label width and index
  // Ordered with the narrowest on top, so that it is the one to give way. Once the queue is full
  // with 40 on top, a label of 40 is passed over and one of 50 replaces it.
  std::priority_queue<Candidate, std::vector<Candidate>, std::greater<>> widest;
  for (int index = 0; index < s.items.size(); ++index) {
    if (s.items[index].surveyed) continue;
    // Marked whether or not it gets measured, so that a later survey looks only at rows added
    // since.
    s.items[index].surveyed = true;
    // Without labels all widths are equal, and the first items are the ones measured.
    const int width = has_labels ? label_width(model, index, column, widths) : 0;
    if (widest.size() == kSurveySize) {
      if (width <= widest.top().first) continue;
      widest.pop();
    }
    widest.emplace(width, index);
  }
  // Measuring waits until all labels have been compared, so that it is spent only on the final
  // candidates.
  for (; !widest.empty(); widest.pop()) measure_item(self, widest.top().second);
}

// Returns whether the layout changed.
bool measure_lines(QelIconView* self, Range lines, Grid::Outcome previous) {
  auto& s = self->state;
  bool changed = false;
  bool needs_arranging = false;
  const Range range = s.grid.items_of(lines);
  for (int index = range.begin; index < range.end; ++index) {
    if (s.items[index].measured) continue;
    const uint32_t before = s.items[index].shape;
    // Copied, because the old shape may be let go of when the item gets its new one.
    const Size size_before = s.items.shape(index).natural;
    measure_item(self, index);
    // The false also ends the loop in measure_all_in_sight, which would otherwise go on with an
    // outdated grid.
    if (s.layout_stale) return false;  // a renderer has changed the model; the next relayout goes on
    // Numbers suffice for the comparison, since set_shape takes the new shape before it releases
    // the old.
    changed |= s.items[index].shape != before;
    needs_arranging |= s.grid.needs_arranging(size_before, s.items.shape(index).natural);
  }

  // A full arrangement is made only if a size calls for it; otherwise just the lines that were
  // measured are updated.
  if (needs_arranging) {
    s.grid.arrange(s.grid.metrics(), previous);
  } else if (changed) {
    for (int line = lines.begin; line < lines.end; ++line) s.grid.update_line(line);
  }
  return changed;
}

bool measure_all_in_sight(QelIconView* self, const Hold& hold, Grid::Outcome previous) {
  const Grid& grid = self->state.grid;
  // Each change can bring other lines into sight, so the lines are looked up afresh from the hold.
  // Items already measured are skipped, which lets the loop come to an end.
  bool changed = false;
  while (measure_lines(self, lines_in_sight(grid, position_of(grid, hold)), previous)) changed = true;
  return changed;
}

void configure(const Scroller& scroller, int position, int length, int page) {
  GtkAdjustment* adjustment = scroller.adjustment.get();
  const double value = gtk_adjustment_get_value(adjustment);
  // Compared in whole pixels so that a fractional value survives: with 120.6 and a position of
  // 120, the adjustment keeps 120.6.
  const bool stays = static_cast<int>(value) == position;
  if (stays && gtk_adjustment_get_upper(adjustment) == length &&
      gtk_adjustment_get_page_size(adjustment) == page)
    return;
  // Without the block, configuring the adjustment would call scrolled, which publishes again.
  const auto blocked = scroller.value_changed.block();
  gtk_adjustment_configure(adjustment, stays ? value : position, 0, length, 0.1 * page, 0.9 * page, page);
}

// Brings the adjustments, the bin window and the editor in line with the grid.
void publish(QelIconView* self, const Hold& hold) {
  auto& s = self->state;
  const GtkAllocation& allocation = GTK_WIDGET(self)->allocation;
  const int position = position_of(s.grid, hold);
  const bool in_rows = s.grid.metrics().in_rows;
  GdkPoint corner = scroll_position(self);
  // A reference into the corner, so that assigning to it below changes what the adjustments get.
  // The other coordinate keeps its value.
  int& along = in_rows ? corner.y : corner.x;

  // The band's start moves along with the content it was drawn on, by 10 if the view goes from 320
  // to 330. The old position is needed here, so this comes before it is overwritten.
  if (s.band && hold.item != kNone) (in_rows ? s.band->start.y : s.band->start.x) += position - along;
  along = position;
  s.in_sight = s.grid.items_of(lines_in_sight(s.grid, position));
  configure(s.horizontal, corner.x, s.grid.size().width, allocation.width);
  configure(s.vertical, corner.y, s.grid.size().height, allocation.height);
  // Comes after the adjustments, since the window's place is read back from them.
  place_bin_window(self);
  allocate_editable(self);
  gtk_widget_queue_draw(GTK_WIDGET(self));
}

void relayout(QelIconView* self) {
  auto& s = self->state;
  // The timer may still be pending when ensure_layout calls this, and must not bring on a second
  // relayout.
  s.relayout_timer.reset();
  if (std::exchange(s.needs_survey, false)) survey_new_items(self);
  // Cleared before lines are measured, so that a renderer that changes the model meanwhile can
  // mark the layout stale again. ensure_layout then runs another round.
  s.layout_stale = s.changed_in_sight = false;

  // Taken before the first arrangement and passed to all later ones of this relayout, which would
  // otherwise be compared with a half-finished result.
  const Grid::Outcome previous = s.grid.outcome();
  s.grid.arrange(current_metrics(self), previous);

  // A view at its very start stays there, so that rows inserted before all others are seen.
  const int position = current_position(self);
  const int held = std::exchange(s.marks.held, kNone);
  // A line held at 300 with the view at 280 gives a distance of 20; if the line ends up at 500,
  // the view starts at 480. The position is read now, so scrolling since the relayout was queued
  // is respected.
  const Hold hold =
      position > 0 && held != kNone ? Hold{held, s.held_offset - position} : Hold{kNone, -position};
  measure_all_in_sight(self, hold, previous);
  // The lines just measured supply the estimate for the others. That changes the offsets, so lines
  // are arranged and measured a second time.
  if (s.grid.lacks_estimate() && !s.layout_stale) {
    s.grid.estimate_from(lines_in_sight(s.grid, position_of(s.grid, hold)));
    s.grid.arrange(s.grid.metrics(), previous);
    measure_all_in_sight(self, hold, previous);
  }
  if (s.band) s.band->items_moved = true;
  publish(self, hold);
}

void scrolled(QelIconView* self) {
  auto& s = self->state;
  // The grid does not match the items now, so nothing is measured from it; the window just follows
  // the scroll bar until the relayout.
  if (s.layout_stale || !s.model) {
    place_bin_window(self);
    gtk_widget_queue_draw(GTK_WIDGET(self));
    return;
  }
  const int position = current_position(self);
  // At the end, the end itself is held: measuring the last lines may lengthen the layout, and the
  // view would otherwise stop short of it.
  const Hold hold =
      position > 0 && position >= last_position(s.grid) ? Hold{.at_end = true} : current_hold(self);
  // Measuring stands first in the condition because it must happen without a band too.
  if (measure_all_in_sight(self, hold, s.grid.outcome()) && s.band) s.band->items_moved = true;
  publish(self, hold);
  // Follows publish, which may have shifted the band's start.
  update_rubber_band(self);
}

bool set_adjustment(QelIconView* self, Scroller& scroller, GtkAdjustment* adjustment) {
  // A null adjustment is replaced by an empty one only if there is none yet, so that
  // scroll_position has both to read.
  if (!adjustment && !scroller.adjustment) adjustment = GTK_ADJUSTMENT(gtk_adjustment_new(0, 0, 0, 0, 0, 0));
  if (!adjustment || scroller.adjustment == adjustment) return false;
  scroller.value_changed = glue::connect(adjustment, "value-changed", [self] { scrolled(self); });
  scroller.adjustment = glue::sink(adjustment);
  return true;
}

void set_scroll_adjustments(QelIconView* self, GtkAdjustment* horizontal, GtkAdjustment* vertical) {
  // Both are set before the view reacts, because scrolled reads the two together and one update is
  // enough.
  const bool new_horizontal = set_adjustment(self, self->state.horizontal, horizontal);
  const bool new_vertical = set_adjustment(self, self->state.vertical, vertical);
  if (new_horizontal || new_vertical) scrolled(self);
}

void size_request(GtkWidget* widget, GtkRequisition* requisition) {
  const Size size = QEL_ICON_VIEW(widget)->state.grid.size();
  *requisition = {size.width, size.height};
}

void size_allocate(GtkWidget* widget, GtkAllocation* allocation) {
  auto* self = QEL_ICON_VIEW(widget);
  auto& s = self->state;
  gtk_widget_set_allocation(widget, allocation);
  if (GdkWindow* window = gtk_widget_get_realized(widget) ? gtk_widget_get_window(widget) : nullptr) {
    // A negative origin is not passed to the window, which then only changes its size.
    if (allocation->x >= 0 && allocation->y >= 0)
      gdk_window_move_resize(window, allocation->x, allocation->y, allocation->width, allocation->height);
    else
      gdk_window_resize(window, allocation->width, allocation->height);
  }

  if (!s.model) return publish(self, {});
  // The metrics include the viewport, so a new size also leads here. The relayout is queued first,
  // to note the item to hold, and then carried out at once by the next line.
  if (current_metrics(self) != s.grid.metrics()) queue_relayout(self);
  ensure_layout(self);
  allocate_editable(self);
  // The target stays until the next paint, since a scroll bar may yet change the allocation.
  if (allocation->width > 1 && allocation->height > 1) scroll_to_target(self);
}

gboolean scroll_event(GtkWidget* widget, GdkEventScroll* event) {
  const auto& s = QEL_ICON_VIEW(widget)->state;
  const bool up = event->direction == GDK_SCROLL_UP;
  // Lines that are rows scroll vertically, which is left to the default handling. With columns the
  // wheel is turned into horizontal scrolling.
  if (s.settings.in_rows || (!up && event->direction != GDK_SCROLL_DOWN)) return FALSE;
  GtkAdjustment* adjustment = s.horizontal.adjustment.get();
  // Grows more slowly than the page: 25 for a page of 125, 100 for one of 1000.
  const double distance = std::round(std::pow(gtk_adjustment_get_page_size(adjustment), 2.0 / 3.0));
  scroll_by(adjustment, up ? -distance : distance);
  return TRUE;
}

// Scrolling measures the lines around the item, which may move it: so aim again until nothing moves.
void scroll_for(QelIconView* self, int index, const std::function<GdkPoint(const GdkRectangle&)>& aim) {
  constexpr int kMaxRounds = 4;
  const auto& s = self->state;
  for (int round = 0; round < kMaxRounds; ++round) {
    const Place place = place_of(self, index);
    // The item is placed anew in each round, and may have gone from the model by then.
    if (place.index == kNone) return;
    const GdkPoint from = scroll_position(self);
    const GdkPoint to = aim(place.rect);
    scroll_by(s.horizontal.adjustment.get(), to.x - from.x);
    scroll_by(s.vertical.adjustment.get(), to.y - from.y);
    const GdkPoint reached = scroll_position(self);
    // Also ends when an adjustment is at its limit and the aim cannot be reached. The limit on
    // rounds covers sizes that keep changing.
    if (reached.x == from.x && reached.y == from.y) return;
  }
}

}  // namespace

void init_layout(QelIconViewClass* klass) {
  GTK_WIDGET_CLASS(klass)->size_request = size_request;
  GTK_WIDGET_CLASS(klass)->size_allocate = size_allocate;
  GTK_WIDGET_CLASS(klass)->scroll_event = scroll_event;
  klass->set_scroll_adjustments = set_scroll_adjustments;
}

void queue_relayout(QelIconView* self) {
  auto& s = self->state;
  // Later calls change nothing until the relayout, so the held item stays the one from the last
  // valid layout.
  if (s.layout_stale || !s.model) return;
  // The grid must still match the items here, so call this before changing them, as
  // qel_icon_view_invalidate_sizes does.
  s.marks.held = first_item_in_sight(self);
  if (s.marks.held != kNone) s.held_offset = s.grid.line_offset(s.grid.line_of(s.marks.held));
  s.layout_stale = true;
  s.relayout_timer = glue::timeout(G_PRIORITY_DEFAULT_IDLE, kRelayoutDelay, [self] { relayout(self); });
}

void ensure_layout(QelIconView* self) {
  auto& s = self->state;
  // The flag is left alone while the layout is stale, as relayout clears it itself.
  if (!s.layout_stale && std::exchange(s.changed_in_sight, false)) {
    const int first = s.grid.items_of(lines_in_sight(s.grid, current_position(self))).begin;
    Hold hold = current_hold(self);
    // The changed line counts as unseen, but it is the top of the view that must stay.
    if (hold.item != kNone)
      hold = {first, s.grid.line_offset(s.grid.line_of(first)) - current_position(self)};
    if (measure_all_in_sight(self, hold, s.grid.outcome())) publish(self, hold);
  }
  while (s.layout_stale) relayout(self);
}

void measure_line(QelIconView* self, int line) {
  const Grid& grid = self->state.grid;
  if (grid.is_measured(line)) return;
  // The hold is taken before measuring, since afterwards the offsets no longer match what is on
  // screen.
  const Hold hold = current_hold(self);
  if (!measure_lines(self, {line, line + 1}, grid.outcome())) return;
  // The change may have brought unmeasured lines into sight, and these are measured before
  // anything is published.
  measure_all_in_sight(self, hold, grid.outcome());
  publish(self, hold);
}

Place place_of(QelIconView* self, int index) {
  const auto& s = self->state;
  // Measuring may rearrange the lines, and give the item neighbours that are not measured yet.
  for (ensure_layout(self); s.items.contains(index); ensure_layout(self)) {
    // Looked up again in each round, because measuring can move the item to another line. An index
    // outside the model yields an empty Place.
    const int line = s.grid.line_of(index);
    if (s.grid.is_measured(line)) return s.grid.place(index, cell_styles(self));
    measure_line(self, line);
  }
  return {};
}

std::optional<Hit> item_at(QelIconView* self, GdkPoint point) {
  ensure_layout(self);
  const Grid& grid = self->state.grid;
  const int offset = grid.metrics().along(point);
  if (grid.line_count() == 0) return std::nullopt;
  // The line under the point gets its real size before the hit is tested, as an estimate could
  // give the wrong cell.
  measure_line(self, grid.lines_between(offset, offset).begin);
  return grid.hit(point, cell_styles(self));
}

std::optional<Hit> cell_at(QelIconView* self, GdkPoint point) {
  auto hit = item_at(self, point);
  if (hit && hit->cell == kNone) hit.reset();
  return hit;
}

GdkPoint scroll_position(QelIconView* self) {
  return point_of(gtk_adjustment_get_value(self->state.horizontal.adjustment.get()),
                  gtk_adjustment_get_value(self->state.vertical.adjustment.get()));
}

GdkPoint to_icon_coords(QelIconView* self, int x, int y) {
  // Added in 64 bits, since x may be as large as an int can be and the scroll position comes on
  // top. A sum that does not fit becomes G_MININT, far outside the layout.
  const auto add = [](int64_t a, int b) {
    return std::in_range<int>(a + b) ? static_cast<int>(a + b) : G_MININT;
  };
  // A relayout can move the scroll position, so it has to come before the corner is read.
  ensure_layout(self);
  const GdkPoint corner = scroll_position(self);
  return {add(x, corner.x), add(y, corner.y)};
}

void scroll_by(GtkAdjustment* adjustment, double distance) {
  if (distance == 0) return;
  const double last = gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_page_size(adjustment);
  const double value = std::min(gtk_adjustment_get_value(adjustment) + distance, last);
  // The lower bound is applied last, so it wins when the page exceeds the layout: an upper of 300
  // and a page of 500 put the last value at -200, and the result is 0.
  gtk_adjustment_set_value(adjustment, std::max(value, gtk_adjustment_get_lower(adjustment)));
}

void scroll_to_item(QelIconView* self, int index, int reference, bool partly) {
  const Grid& grid = self->state.grid;
  // Runs once per round, so the corner and the reference are read again after lines have moved.
  scroll_for(self, index, [&](const GdkRectangle& item) {
    const Metrics& metrics = grid.metrics();
    const GdkPoint corner = scroll_position(self);
    std::optional<int> reference_x;
    std::optional<int> reference_y;
    // Without a valid reference, scroll_into_view gets none and has just the item and the view to
    // go by.
    if (self->state.items.contains(reference)) {
      const GdkRectangle rect = grid.place(reference).rect;
      reference_x = rect.x;
      reference_y = rect.y;
    }
    return GdkPoint{scroll_into_view({item.x, item.width}, {corner.x, metrics.viewport.width},
                                     metrics.focus_width, partly, reference_x),
                    scroll_into_view({item.y, item.height}, {corner.y, metrics.viewport.height},
                                     metrics.focus_width, partly, reference_y)};
  });
}

void scroll_to_target(QelIconView* self) {
  const auto& s = self->state;
  if (s.marks.scroll_target == kNone) return;
  if (!s.scroll_alignment) return scroll_to_item(self, s.marks.scroll_target, kNone);

  const Alignment alignment = *s.scroll_alignment;
  scroll_for(self, s.marks.scroll_target, [&](const GdkRectangle& item) {
    const Metrics& metrics = s.grid.metrics();
    // An alignment of 0 puts the item at the start of the view and 1 at its end. For an item 100
    // wide at 800, a viewport of 500 and a focus width of 1, columns 0, 0.5 and 1 aim at 799, 599
    // and 399. scroll_by limits values outside the layout.
    return point_of(
        item.x - metrics.focus_width - double{alignment.column} * (metrics.viewport.width - item.width),
        item.y - metrics.focus_width - double{alignment.row} * (metrics.viewport.height - item.height));
  });
}

void place_bin_window(QelIconView* self) {
  const auto& s = self->state;
  if (!s.bin_window) return;
  const GtkAllocation& allocation = GTK_WIDGET(self)->allocation;
  const GdkPoint corner = scroll_position(self);
  // The window slides against the scroll position, and is at least as large as the widget so that
  // a small layout still fills the view.
  gdk_window_move_resize(s.bin_window, -corner.x, -corner.y, std::max(s.grid.size().width, allocation.width),
                         std::max(s.grid.size().height, allocation.height));
}

}  // namespace qel::icon_view

using namespace qel::icon_view;

void qel_icon_view_invalidate_sizes(QelIconView* icon_view) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  auto& s = icon_view->state;
  // Comes first, while the grid still shows which item to hold.
  queue_relayout(icon_view);
  // This also clears the surveyed flags, so the survey requested below considers every item again.
  s.items.forget_shapes();
  s.grid.forget_estimate();
  s.label_widths.reset();  // the font may have changed
  s.needs_survey = true;
  gtk_widget_queue_draw(GTK_WIDGET(icon_view));
}

void qel_icon_view_scroll_to_path(QelIconView* icon_view, GtkTreePath* path, bool use_align, float row_align,
                                  float col_align) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  g_return_if_fail(gtk_tree_path_get_depth(path) > 0);
  g_return_if_fail(row_align >= 0.0 && row_align <= 1.0);
  g_return_if_fail(col_align >= 0.0 && col_align <= 1.0);
  auto& s = icon_view->state;
  if (!s.items.contains(index_of(path))) return;

  s.marks.scroll_target = index_of(path);
  s.scroll_alignment = use_align ? std::optional(Alignment{row_align, col_align}) : std::nullopt;
  // Scrolling needs a window, a current layout and a real allocation. Until then the target and
  // its alignment wait in the state.
  if (s.bin_window && !s.layout_stale && GTK_WIDGET(icon_view)->allocation.height > 1) {
    scroll_to_target(icon_view);
    // Cleared so that the next paint does not scroll there again.
    s.marks.scroll_target = kNone;
  } else {
    gtk_widget_queue_draw(GTK_WIDGET(icon_view));  // the paint sees to it
  }
}

glue::Owned<GtkTreePath> qel_icon_view_get_path_at_pos(QelIconView* icon_view, int x, int y) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), nullptr);
  // Takes widget coordinates, unlike qel_icon_view_get_item_at_pos, which passes its point on as
  // layout coordinates.
  const auto hit = cell_at(icon_view, to_icon_coords(icon_view, x, y));
  return hit ? path_of(hit->place.index) : nullptr;
}

bool qel_icon_view_get_item_at_pos(QelIconView* icon_view, int x, int y, glue::Owned<GtkTreePath>* path,
                                   GtkCellRenderer** cell) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), false);
  // A miss becomes a default Hit, so both outputs are handled the same way and the cell tells the
  // caller whether there was one.
  const Hit hit = cell_at(icon_view, {x, y}).value_or(Hit{});
  give(path, path_of(hit.place.index));
  give(cell, renderer_at(icon_view, hit.cell));
  return hit.cell != kNone;
}

bool qel_icon_view_get_item_area(QelIconView* icon_view, GtkTreePath* path, GdkRectangle* area) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), false);
  // An empty path has no first index to read; the -1 makes it fail the check below.
  const int index = gtk_tree_path_get_depth(path) > 0 ? gtk_tree_path_get_indices(path)[0] : -1;
  if (!icon_view->state.items.contains(index)) return false;
  *area = place_of(icon_view, index).rect;
  // The coordinates go in by value, so the same fields can receive the result. place_of may have
  // scrolled the view, so the conversion comes after it.
  qel_icon_view_icon_to_widget_coords(icon_view, area->x, area->y, &area->x, &area->y);
  return true;
}

bool qel_icon_view_get_visible_range(QelIconView* icon_view, glue::Owned<GtkTreePath>* start_path,
                                     glue::Owned<GtkTreePath>* end_path) {
  g_return_val_if_fail(QEL_IS_ICON_VIEW(icon_view), false);
  if (!start_path && !end_path) return false;
  ensure_layout(icon_view);
  const Grid& grid = icon_view->state.grid;
  const Size page = grid.metrics().viewport;
  const GdkPoint corner = scroll_position(icon_view);
  const int position = current_position(icon_view);

  // Spans from the lowest to the highest index found, and so may include items between them that
  // are out of sight sideways.
  Range visible;
  // Starts one pixel early, because the test below also counts an item whose edge just touches the
  // view.
  const Range lines = grid.lines_between(position - 1, position + page_length(grid));
  for (int line = lines.begin; line < lines.end; ++line) {
    for (const Place& place : grid.place_line(line)) {
      const GdkRectangle& rect = place.rect;
      if (rect.x + rect.width >= corner.x && rect.y + rect.height >= corner.y &&
          rect.x <= corner.x + page.width && rect.y <= corner.y + page.height)
        visible = visible.joined({place.index, place.index + 1});
    }
  }
  // The outputs are left untouched when nothing is in sight.
  if (visible.empty()) return false;
  give(start_path, path_of(visible.begin));
  give(end_path, path_of(visible.end - 1));
  return true;
}

void qel_icon_view_widget_to_icon_coords(QelIconView* icon_view, int wx, int wy, int* ix, int* iy) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  // Brings the layout up to date first, while the opposite conversion only subtracts the present
  // scroll position.
  const GdkPoint point = to_icon_coords(icon_view, wx, wy);
  give(ix, point.x);
  give(iy, point.y);
}

void qel_icon_view_icon_to_widget_coords(QelIconView* icon_view, int ix, int iy, int* wx, int* wy) {
  g_return_if_fail(QEL_IS_ICON_VIEW(icon_view));
  const GdkPoint corner = scroll_position(icon_view);
  give(wx, ix - corner.x);
  give(wy, iy - corner.y);
}
