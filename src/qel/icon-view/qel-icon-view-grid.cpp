/*
 * Breaks items into lines and converts between offsets, lines and the rectangles of items and
 * cells. arrange comes first: it sets the slot size, fills line_starts_ and then builds the tree
 * of thicknesses, and the queries answer from what it left. place_line is the centre of the
 * geometry, and both place and hit search its results. When an item is measured later, update_line
 * corrects one line in the tree, unless needs_arranging calls for a new arrange. scroll_into_view
 * stands apart and works on plain numbers.
 */
#include "qel/icon-view/qel-icon-view-grid.h"

#include <algorithm>
#include <bit>

#include "glue/room.h"

namespace qel::icon_view {
namespace {

// GDK's coordinates are ints; this leaves room for adding an item's size to any offset.
constexpr int64_t kMaxOffset = 2'000'000'000;

// A sum of 3,000,000,000 becomes 2,000,000,000, which leaves about 147 million before an int
// overflows.
int to_offset(int64_t offset) {
  return static_cast<int>(std::min(offset, kMaxOffset));
}

// The step between nodes of the Fenwick tree: 12, binary 1100, gives 4. For 0 it gives 0, so an
// upward walk must start at node 1 or later or it would never end.
int lowest_bit(int number) {
  return number & -number;
}

// Both far edges count, so a point on an edge shared by two rectangles touches both.
bool touches(const GdkRectangle& rect, GdkPoint point, int x_reach = 0, int y_reach = 0) {
  return point.x >= rect.x - x_reach && point.x <= rect.x + rect.width + x_reach &&
         point.y >= rect.y - y_reach && point.y <= rect.y + rect.height + y_reach;
}

// Content larger than its room starts at the room's edge, not before it: 0.5 of 7 gives 3, 0.5 of
// -4 gives 0.
int aligned(float alignment, int room) {
  return std::max(0, static_cast<int>(alignment * static_cast<float>(room)));
}

}  // namespace

void Grid::clear() {
  glue::empty_out(line_starts_);
  glue::empty_out(thickness_sums_);
  breadth_ = estimate_ = 0;
}

void Grid::arrange(const Metrics& metrics, Outcome previous) {
  metrics_ = metrics;
  widest_ = 0;
  for (const Shape* shape : items_.shapes_in_use())
    widest_ = std::max(widest_, metrics.across(shape->natural));
  // At least 1, because span_of divides by it.
  unit_ = std::max(metrics.in_rows && metrics.item_width >= 0 ? metrics.item_width : widest_, 1);

  lay_out(0);
  const int page = metrics.along(metrics.viewport);
  const Outcome now = outcome();
  // With a page of 500, going from 4 items per line and a length of 490 to 5 and 510 brings a
  // scroll bar, so the lines are broken again with the old limit of 4.
  if (now.per_line == previous.per_line + 1 && now.length > page && previous.length <= page)
    lay_out(previous.per_line);
}

// A limit of 0 lets lines take as many items as fit.
void Grid::lay_out(int limit) {
  // Rows are first packed without gaps to see how many items fit; the space left over is shared
  // out below.
  margin_ = metrics_.in_rows ? 0 : metrics_.margin;
  gap_ = metrics_.in_rows ? 0 : metrics_.row_spacing;
  break_lines(limit);

  if (metrics_.in_rows && line_count() > 0) {
    const int per_line = items_of(0).end;
    // Four items of 100 in a width of 500, without focus width, leave 100 for five gaps, so margin
    // and gap become 20. Lines are then broken again, since the gap changes breadth_ and may
    // change the spans.
    if (const int extra = (metrics_.viewport.width - breadth_) / (per_line + 1); extra > 0) {
      margin_ = gap_ = extra;
      break_lines(per_line);
    }
  }
  sum_thicknesses();
}

void Grid::break_lines(int limit) {
  const int focus = metrics_.focus_width;
  const int room = metrics_.across(metrics_.viewport);
  const int columns = metrics_.in_rows ? metrics_.columns : -1;
  const int trailing = metrics_.in_rows ? 2 * focus + gap_ : 0;  // need not fit
  // `used` counts slots, not items. A row may fill the room exactly, while a column has to stay
  // short of it.
  const auto is_full = [&](int used, int reach) {
    if (limit > 0 && used >= limit) return true;
    if (columns > 0) return used >= columns;
    return metrics_.in_rows ? reach > room : reach >= room;
  };

  line_starts_.clear();
  breadth_ = 0;
  // Where every item takes one slot, the first line tells how many each holds.
  const bool uniform = widest_ <= unit_;
  for (int index = 0, running = 0, used = 0; index < items_.size(); ++index) {
    const int span = uniform ? 1 : span_of(index);
    const int step = length_of(span) + gap_ + 2 * focus;
    // The item that opens a line is not tested again, so one larger than the room still gets a
    // line, and no line is left empty.
    if (index == 0 || is_full(used, running + step - trailing)) {
      // The first break is at the number of items per line: if 10 items break at 4, the lines
      // start at 0, 4 and 8. breadth_ is already right, as no later line is longer than the first.
      if (uniform && index > 0) {
        line_starts_.reserve(line_starts_.size() + items_.size() / index);
        for (int start = index; start < items_.size(); start += index) line_starts_.push_back(start);
        break;
      }
      line_starts_.push_back(index);
      running = 2 * (margin_ + focus);
      used = 0;
    }
    running += step;
    used += span;
    breadth_ = std::max(breadth_, running - trailing);
  }
  glue::give_back_room(line_starts_);
}

// With unit_ 100 and gap_ 20, a size of 220 takes 219 / 120 + 1 = 2 slots, and length_of(2) is
// 220. While gap_ is still 0 the same item takes 3.
int Grid::span_of(int index) const {
  const int natural = metrics_.across(items_.shape(index).natural);
  return natural <= unit_ ? 1 : (natural - 1) / (unit_ + gap_) + 1;
}

// Builds the tree in one pass. Nodes count from 1, and going upwards ensures that a node's sum is
// complete before it is added to its parent.
void Grid::sum_thicknesses() {
  const int count = line_count();
  // Without an estimate, a line is taken to be as thick as a slot is long.
  const int guess = estimate_ > 0 ? estimate_ : unit_ + line_gap();
  lacks_estimate_ = false;
  thickness_sums_.assign(count + 1, 0);
  glue::give_back_room(thickness_sums_);
  for (int node = 1; node <= count; ++node) {
    const auto thickness = known_thickness(node - 1);
    if (!thickness && estimate_ == 0) lacks_estimate_ = true;
    thickness_sums_[node] += thickness.value_or(guess);
    if (const int parent = node + lowest_bit(node); parent <= count)
      thickness_sums_[parent] += thickness_sums_[node];
  }
}

// An item of unit_ or more may have set the slot size or taken several slots. With unit_ 100, a
// change from 60 to 80 needs no arranging, but 100 to 80 and 80 to 120 do.
bool Grid::needs_arranging(Size before, Size after) const {
  const int old_size = metrics_.across(before);
  const int new_size = metrics_.across(after);
  return new_size != old_size && (new_size > unit_ || old_size >= unit_);
}

void Grid::update_line(int line) {
  const auto thickness = known_thickness(line);
  if (!thickness) return;
  const int64_t growth = *thickness - (thickness_before(line + 1) - thickness_before(line));
  for (int node = line + 1; node <= line_count(); node += lowest_bit(node)) thickness_sums_[node] += growth;
}

void Grid::estimate_from(Range lines) {
  if (lines.empty()) return;
  const int64_t total = thickness_before(lines.end) - thickness_before(lines.begin);
  // At least 1, because 0 stands for no estimate.
  estimate_ = std::max(1, static_cast<int>(total / (lines.end - lines.begin)));
}

// The largest size of each cell in a line; nothing while the line has an item without a shape.
std::optional<std::vector<Size>> Grid::cell_maxima(int line) const {
  const Range range = items_of(line);
  for (int index = range.begin; index < range.end; ++index)
    if (items_[index].shape == 0) return std::nullopt;

  std::vector<Size> maxima;
  for (int index = range.begin; index < range.end; ++index) {
    const auto& cells = items_.shape(index).cells;
    maxima.resize(std::max(maxima.size(), cells.size()));
    for (size_t cell = 0; cell < cells.size(); ++cell) {
      maxima[cell] = {std::max(maxima[cell].width, cells[cell].size.width),
                      std::max(maxima[cell].height, cells[cell].size.height)};
    }
  }
  return maxima;
}

// Heights add up for stacked cells in rows, and widths for cells side by side in columns;
// otherwise the largest cell decides. Stacked heights of 48 and 16 with a spacing of 6 make 70 in
// a row. `maxima` must come from the item's own line, so that it has an entry for each cell.
int Grid::item_thickness(int index, std::span<const Size> maxima) const {
  const bool cells_add_up = metrics_.stacked == metrics_.in_rows;
  const auto& cells = items_.shape(index).cells;
  int thickness = 0;
  for (size_t cell = 0; cell < cells.size(); ++cell) {
    if (!cells[cell].visible) continue;
    const int size = metrics_.along(maxima[cell]);
    thickness =
        cells_add_up ? thickness + size + (cell > 0 ? metrics_.spacing : 0) : std::max(thickness, size);
  }
  return thickness;
}

// With the gap to the next line.
std::optional<int> Grid::known_thickness(int line) const {
  const auto maxima = cell_maxima(line);
  if (!maxima) return std::nullopt;
  const Range range = items_of(line);
  int thickness = 0;
  for (int index = range.begin; index < range.end; ++index)
    thickness = std::max(thickness, item_thickness(index, *maxima));
  return thickness + line_gap();
}

int Grid::line_gap() const {
  return metrics_.in_rows ? 2 * metrics_.focus_width + metrics_.row_spacing
                          : metrics_.focus_width + metrics_.column_spacing;
}

// Before the first line and after the last.
int Grid::end_margin() const {
  if (!metrics_.in_rows) return margin_;
  // Uncapped, a few items in a wide view would start below the visible area.
  const int margin = std::min(margin_, unit_ / 2);
  // The margin depends on the width. If it alone could bring the scroll bar, the narrower view might
  // not need that bar, and GtkScrolledWindow would show and hide it for ever.
  const int64_t spare = metrics_.viewport.height - thickness_before(line_count());
  // Half of the spare height goes to each end: lines of 480 in a view of 500 get at most 10. Lines
  // that already overflow the view keep the full margin.
  return spare >= 0 ? std::min(margin, static_cast<int>(spare / 2)) : margin;
}

int64_t Grid::thickness_before(int line) const {
  int64_t sum = 0;
  for (int node = line; node > 0; node -= lowest_bit(node)) sum += thickness_sums_[node];
  return sum;
}

int Grid::line_offset(int line) const {
  return to_offset(end_margin() + thickness_before(line));
}

int Grid::line_at(int offset) const {
  int64_t remaining = static_cast<int64_t>(offset) - end_margin();
  int line = 0;
  for (int step = static_cast<int>(std::bit_floor(line_starts_.size())); step > 0; step /= 2) {
    if (line + step > line_count() || thickness_sums_[line + step] > remaining) continue;
    line += step;
    remaining -= thickness_sums_[line];
  }
  return std::min(line, line_count() - 1);
}

Range Grid::lines_between(int from, int to) const {
  if (line_count() == 0) return {};
  return {line_at(from), line_at(to) + 1};
}

Size Grid::size() const {
  if (line_count() == 0) return {};
  const int length = line_offset(line_count()) + end_margin();
  return metrics_.in_rows ? Size{breadth_, length} : Size{length, breadth_};
}

Grid::Outcome Grid::outcome() const {
  if (line_count() == 0) return {};
  return {items_of(0).end, metrics_.along(size())};
}

int Grid::line_of(int index) const {
  const auto next = std::upper_bound(line_starts_.begin(), line_starts_.end(), index);
  return static_cast<int>(next - line_starts_.begin()) - 1;
}

Range Grid::items_of(Range lines) const {
  // Clamped, because a renderer may make the model drop a row in the middle of a walk.
  const auto start_of = [this](int line) {
    return line < line_count() ? std::min(line_starts_[line], items_.size()) : items_.size();
  };
  if (lines.empty() || lines.begin < 0) return {};
  return {start_of(lines.begin), start_of(lines.end)};
}

// Goes by the measured flag, not by the shape that cell_maxima looks for, so a line of known
// thickness may still count as unmeasured.
bool Grid::is_measured(int line) const {
  const Range range = items_of(line);
  for (int index = range.begin; index < range.end; ++index)
    if (!items_[index].measured) return false;
  return true;
}

std::vector<Place> Grid::place_line(int line, std::span<const CellStyle> styles) const {
  const Range range = items_of(line);
  if (range.empty()) return {};
  const int focus = metrics_.focus_width;
  const int offset = line_offset(line);
  const int full_width = std::max(metrics_.viewport.width, breadth_);
  const auto maxima = cell_maxima(line);

  std::vector<Place> places;
  int running = margin_ + focus;
  for (int index = range.begin, slot = 0; index < range.end; ++index) {
    const int span = span_of(index);
    const int length = length_of(span);
    // A line without maxima takes its thickness back out of the tree, and its items get no cells.
    const int thickness =
        maxima ? item_thickness(index, *maxima) : line_offset(line + 1) - offset - line_gap();

    Place place{index, slot, {offset, running + focus, thickness, length}};
    if (metrics_.in_rows) {
      const int x = metrics_.right_to_left ? full_width - length - running : running;
      place.rect = {x, offset + focus, length, thickness};
    }
    if (maxima) place_cells(place, *maxima, styles);
    places.push_back(std::move(place));
    // Must advance as break_lines does, or the rectangles would not agree with breadth_.
    running += length + gap_ + 2 * focus;
    slot += span;
  }
  return places;
}

void Grid::place_cells(Place& place, std::span<const Size> maxima, std::span<const CellStyle> styles) const {
  const Shape& shape = items_.shape(place.index);
  GdkRectangle& rect = place.rect;
  // Done before the check of the styles, so an item's rectangle is the same whether or not its
  // cells are asked for.
  if (metrics_.stacked) rect.width = std::max(rect.width, shape.natural.width);
  if (styles.size() != shape.cells.size()) return;

  int cursor = metrics_.stacked ? rect.y : rect.x;
  // Cells at the end are laid out after the others, so `cells` is filled out of order and has to
  // be sorted afterwards.
  for (const bool at_end : {false, true}) {
    for (int position = 0; position < static_cast<int>(styles.size()); ++position) {
      const CellStyle& style = styles[position];
      if (style.at_end != at_end || !shape.cells[position].visible) continue;
      const Size size = shape.cells[position].size;

      GdkRectangle area = metrics_.stacked ? GdkRectangle{rect.x, cursor, rect.width, maxima[position].height}
                                           : GdkRectangle{cursor, rect.y, size.width, rect.height};
      cursor += (metrics_.stacked ? area.height : area.width) + metrics_.spacing;
      // Mirrored within the item: in a rectangle at 100 of width 200, an area at 110 of width 50
      // moves to 240. The cursor itself keeps running from left to right.
      if (metrics_.right_to_left && !metrics_.stacked)
        area.x = rect.x + rect.width - (area.x - rect.x) - area.width;

      const float xalign = metrics_.right_to_left ? 1 - style.xalign : style.xalign;
      const GdkRectangle box{area.x + aligned(xalign, area.width - size.width - 2 * style.xpad),
                             area.y + aligned(style.yalign, area.height - size.height - 2 * style.ypad),
                             size.width, size.height};
      place.cells.push_back({position, box, area});
    }
  }
  std::sort(place.cells.begin(), place.cells.end(),
            [](const CellPlace& a, const CellPlace& b) { return a.position < b.position; });
}

// An index that is in no line gives a Place whose index is kNone.
Place Grid::place(int index, std::span<const CellStyle> styles) const {
  for (Place& place : place_line(line_of(index), styles))
    if (place.index == index) return std::move(place);
  return {};
}

std::optional<Hit> Grid::hit(GdkPoint point, std::span<const CellStyle> styles) const {
  const int x_reach = metrics_.row_spacing / 2;
  const int y_reach = metrics_.column_spacing / 2;
  const int64_t reach = metrics_.along(GdkPoint{x_reach, y_reach});
  const int offset = std::max(0, metrics_.along(point));
  // One more pixel backwards, since touches counts the far edge. With spacings of 6, a point at
  // 100 looks at the offsets 96 to 103.
  const Range lines = lines_between(to_offset(offset - reach - 1), to_offset(offset + reach));

  for (int line = lines.begin; line < lines.end; ++line) {
    for (Place& place : place_line(line, styles)) {
      if (!touches(place.rect, point, x_reach, y_reach)) continue;
      const auto cell = std::find_if(place.cells.begin(), place.cells.end(),
                                     [point](const CellPlace& each) { return touches(each.box, point); });
      // Taken before the place is moved into the Hit, because `cell` points into its cells.
      const int position = cell == place.cells.end() ? kNone : cell->position;
      return Hit{std::move(place), position};
    }
  }
  return std::nullopt;
}

// Returns the view's new start, or the old one if the item already shows. For a view at 100 of
// length 200 and a focus width of 1, an item of 40 at 50 gives 49, and one at 280 gives 121. With
// `partly` the latter leaves the view at 100.
int scroll_into_view(Stretch item, Stretch view, int focus_width, bool partly, std::optional<int> reference) {
  const bool too_big = item.length >= view.length;
  const int at_far_edge = item.start + item.length + focus_width - view.length;
  const int distance = item.start - view.start;

  if (distance + (partly ? item.length : 0) < focus_width)
    return too_big ? at_far_edge : item.start - focus_width;
  if (distance + (partly ? 0 : item.length) + focus_width > view.length)
    return too_big && reference == item.start ? view.start : at_far_edge;
  return view.start;
}

}  // namespace qel::icon_view
