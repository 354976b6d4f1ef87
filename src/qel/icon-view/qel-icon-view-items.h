// What the icon view knows of each row: its selection, and the sizes of its cells once they are measured.
// Plain data, with no widget and no model behind it.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace qel::icon_view {

constexpr int kNone = -1;

struct Size {
  int width = 0;
  int height = 0;
  auto operator<=>(const Size&) const = default;
};

// From `begin` up to, but without, `end`.
struct Range {
  int begin = 0;
  int end = 0;

  bool empty() const { return begin >= end; }
  bool contains(int index) const { return index >= begin && index < end; }
  Range joined(Range other) const;
};

struct CellSize {
  Size size;
  bool visible = true;
  auto operator<=>(const CellSize&) const = default;
};

// The measurements of an item. Even a huge model has few different ones, so items share them.
struct Shape {
  std::vector<CellSize> cells;
  Size natural;
  auto operator<=>(const Shape&) const = default;
};

// The shape of cells that are stacked, or else side by side.
Shape make_shape(std::vector<CellSize> cells, bool stacked, int spacing);

struct QelIconViewItem {
  uint32_t shape : 28 = 0;    // 0 until first measured; afterwards the best that is known
  uint32_t measured : 1 = 0;  // the shape is current
  uint32_t surveyed : 1 = 0;  // was considered in the search for the widest items
  uint32_t selected : 1 = 0;  // changed only by Items::select
  uint32_t in_band : 1 = 0;   // the rubber band has flipped its selection
};

// A gap buffer, so that a run of insertions or removals costs only the distance between them.
class Items {
 public:
  Items() { reset(0); }

  int size() const { return static_cast<int>(slots_.size()) - gap_size_; }
  bool contains(int index) const { return index >= 0 && index < size(); }
  QelIconViewItem& operator[](int index) { return slots_[slot_of(index)]; }
  const QelIconViewItem& operator[](int index) const { return slots_[slot_of(index)]; }

  void reset(int count);
  void insert(int index);
  void erase(int index);
  void reorder(std::span<const int> old_index_by_new);

  // Empty for an item that was never measured.
  const Shape& shape(int index) const { return *shapes_[(*this)[index].shape]; }
  void set_shape(int index, Shape shape);
  void forget_shapes();
  // Each shape that some item has, once.
  std::vector<const Shape*> shapes_in_use() const;

  // Returns whether that was a change.
  bool select(int index, bool selected);

  // Holds every selected item, so that a small selection in a big model is found at once.
  Range selection_bounds() const { return selection_bounds_; }

 private:
  size_t slot_of(int index) const { return index < gap_start_ ? index : index + gap_size_; }
  void move_gap(int index);

  std::vector<QelIconViewItem> slots_;
  int gap_start_ = 0;
  int gap_size_ = 0;

  // A shape that no item has any more is let go of, and its number serves the next new one.
  void use_shape(uint32_t number, int change);

  std::map<Shape, uint32_t> shape_numbers_;
  std::vector<const Shape*> shapes_;  // null for a number that is free
  std::vector<int> uses_;             // how many items have each shape
  std::vector<uint32_t> free_numbers_;

  int selected_count_ = 0;
  Range selection_bounds_;
};

}  // namespace qel::icon_view
