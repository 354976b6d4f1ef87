// The icon view's layout arithmetic, with no widget behind it.
//
// Items are broken into lines: rows, or columns. "Along" is the direction in which lines follow each other
// and the view scrolls; "across" is the direction of a line. Only each line's first item and thickness are
// stored, and the rectangles of items and cells are worked out for one line at a time. A line with items
// that were never measured has an estimated thickness.
#pragma once

#include <gdk/gdk.h>

#include <optional>

#include "qel/icon-view/qel-icon-view-items.h"

namespace qel::icon_view {

struct Metrics {
  bool in_rows = true;
  bool stacked = true;  // the cells of an item
  bool right_to_left = false;
  Size viewport;
  int columns = -1;
  int item_width = -1;
  int spacing = 0;
  int row_spacing = 6;
  int column_spacing = 6;
  int margin = 6;
  int focus_width = 0;
  bool operator==(const Metrics&) const = default;

  int along(Size size) const { return in_rows ? size.height : size.width; }
  int across(Size size) const { return in_rows ? size.width : size.height; }
  int along(GdkPoint point) const { return in_rows ? point.y : point.x; }
};

struct CellStyle {
  bool at_end = false;
  float xalign = 0.5F;
  float yalign = 0.5F;
  int xpad = 0;
  int ypad = 0;
};

struct CellPlace {
  int position = 0;     // among the view's cells
  GdkRectangle box{};   // the content, which the pointer can hit
  GdkRectangle area{};  // in which the cell is drawn and edited
};

struct Place {
  int index = kNone;
  int slot = 0;  // column number in a row, row number in a column
  GdkRectangle rect{};
  std::vector<CellPlace> cells;  // the visible ones, by position
};

struct Hit {
  Place place;
  int cell = kNone;
};

class Grid {
 public:
  // What a layout came to, as far as the next one cares.
  struct Outcome {
    int per_line = kNone;
    int length = 0;
  };

  explicit Grid(const Items& items) : items_(items) {}

  // Lays all items out anew. `previous` keeps the lines from gaining an item only to need a scroll bar.
  void arrange(const Metrics& metrics, Outcome previous);
  void clear();

  // Whether an item whose natural size changed like this calls for arrange; else update_line is enough.
  bool needs_arranging(Size before, Size after) const;
  void update_line(int line);

  // Whether the last arrange had to guess at a thickness with nothing to go by. The estimate holds from
  // the next arrange on.
  bool lacks_estimate() const { return lacks_estimate_; }
  void estimate_from(Range lines);
  void forget_estimate() { estimate_ = 0; }

  const Metrics& metrics() const { return metrics_; }
  Size size() const;
  Outcome outcome() const;

  int line_count() const { return static_cast<int>(line_starts_.size()); }
  int line_of(int index) const;
  Range items_of(Range lines) const;
  Range items_of(int line) const { return items_of({line, line + 1}); }
  bool is_measured(int line) const;
  int line_offset(int line) const;

  // The lines that hold the offsets `from` to `to`. Beyond either end, the nearest line does.
  Range lines_between(int from, int to) const;

  // Cells are placed only when there is a style for each.
  std::vector<Place> place_line(int line, std::span<const CellStyle> styles = {}) const;
  Place place(int index, std::span<const CellStyle> styles = {}) const;

  // The item at a point or in the spacing around it, and the cell if the point is on one.
  std::optional<Hit> hit(GdkPoint point, std::span<const CellStyle> styles) const;

 private:
  void lay_out(int limit);
  void break_lines(int limit);
  void sum_thicknesses();
  int span_of(int index) const;
  int length_of(int span) const { return unit_ * span + gap_ * (span - 1); }
  std::optional<std::vector<Size>> cell_maxima(int line) const;
  int item_thickness(int index, std::span<const Size> maxima) const;
  std::optional<int> known_thickness(int line) const;
  int line_gap() const;
  int end_margin() const;
  int64_t thickness_before(int line) const;
  int line_at(int offset) const;
  void place_cells(Place& place, std::span<const Size> maxima, std::span<const CellStyle> styles) const;

  const Items& items_;
  Metrics metrics_;
  int unit_ = 1;     // the size across of an item that takes one slot
  int widest_ = 0;   // the largest size across of any item
  int gap_ = 0;      // between the items of a line
  int margin_ = 0;   // at both ends of a line
  int breadth_ = 0;  // of the longest line
  int estimate_ = 0;
  bool lacks_estimate_ = false;
  std::vector<int> line_starts_;
  std::vector<int64_t> thickness_sums_;  // a Fenwick tree: a line can change without moving all after it
};

// An item's place and the view's, on one axis.
struct Stretch {
  int start = 0;
  int length = 0;
};

// Where the view should start to show the item. With `partly`, any visible part of it is enough. An item
// too big for the view is not followed forward from a reference item that starts where it does.
int scroll_into_view(Stretch item, Stretch view, int focus_width, bool partly, std::optional<int> reference);

}  // namespace qel::icon_view
