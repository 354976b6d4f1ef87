/*
 * Keeps one packed record per row in a gap buffer, and lets rows of equal measurements share one
 * numbered shape whose users are counted. Inserting and erasing bring the gap to the row, then
 * adjust the count of its shape and shift the selection bounds, so that the three stay in step.
 * Shape number 0 stands for rows that are not measured, and is not given back when its count drops
 * to 0.
 */
#include "qel/icon-view/qel-icon-view-items.h"

#include <algorithm>

#include "glue/room.h"

namespace qel::icon_view {

// The shape number and the four flags fill 32 bits exactly, so another flag must take its bit from
// the number.
static_assert(sizeof(QelIconViewItem) == 4);

Range Range::joined(Range other) const {
  if (empty()) return other;
  if (other.empty()) return *this;
  return {std::min(begin, other.begin), std::max(end, other.end)};
}

Shape make_shape(std::vector<CellSize> cells, bool stacked, int spacing) {
  Size natural;
  for (size_t position = 0; position < cells.size(); ++position) {
    if (!cells[position].visible) continue;
    const Size size = cells[position].size;
    const int gap = position > 0 ? spacing : 0;
    // Cells of 40x10 and 30x20 with a spacing of 2 give 40x32 when stacked and 72x20 side by side.
    natural = stacked ? Size{std::max(natural.width, size.width), natural.height + gap + size.height}
                      : Size{natural.width + gap + size.width, std::max(natural.height, size.height)};
  }
  return {std::move(cells), natural};
}

void Items::reset(int count) {
  slots_ = std::vector<QelIconViewItem>(count);
  gap_start_ = gap_size_ = selected_count_ = 0;
  selection_bounds_ = {};
  // Must come last, since it counts size() rows as users of shape 0, and size() depends on the
  // gap.
  forget_shapes();
}

void Items::move_gap(int index) {
  const auto slots = slots_.begin();
  if (gap_size_ > 0 && index < gap_start_)
    std::copy_backward(slots + index, slots + gap_start_, slots + gap_start_ + gap_size_);
  else if (gap_size_ > 0)
    std::copy(slots + gap_start_ + gap_size_, slots + index + gap_size_, slots + gap_start_);
  gap_start_ = index;
}

void Items::insert(int index) {
  move_gap(index);
  if (gap_size_ == 0) {
    // Room grows with the model, 314 slots for 1000 rows, so that long runs of insertions seldom
    // shift the whole vector.
    const int room = size() / 4 + 64;
    slots_.insert(slots_.begin() + index, room, QelIconViewItem{});
    gap_size_ = room;
  }
  slots_[gap_start_++] = QelIconViewItem{};
  --gap_size_;
  use_shape(0, 1);
  // Bounds {3, 5} become {4, 6} for a row inserted at 2 and {3, 6} at 3, which is wider than
  // needed but still holds the selection.
  if (index < selection_bounds_.end) ++selection_bounds_.end;
  if (index < selection_bounds_.begin) ++selection_bounds_.begin;
}

void Items::erase(int index) {
  // The row gives up its selection and shape while its index still leads to it; widening the gap
  // then swallows its slot.
  select(index, false);
  use_shape((*this)[index].shape, -1);
  move_gap(index);
  ++gap_size_;
  if (index < selection_bounds_.end) --selection_bounds_.end;
  if (index < selection_bounds_.begin) --selection_bounds_.begin;
  // The gap would otherwise keep the room of every item that the model ever had.
  if (constexpr int kKeptGap = 4096; gap_size_ > 3 * size() + kKeptGap) {
    // With the gap at the end, the resize cuts off no row.
    move_gap(size());
    slots_.resize(size());
    gap_size_ = 0;
    glue::give_back_room(slots_);
  }
}

void Items::reorder(std::span<const int> old_index_by_new) {
  std::vector<QelIconViewItem> reordered;
  reordered.reserve(old_index_by_new.size());
  for (const int old_index : old_index_by_new) reordered.push_back((*this)[old_index]);
  slots_ = std::move(reordered);
  gap_start_ = gap_size_ = 0;
  // Finding the selected rows again would take a search, so the bounds just widen to everything.
  if (selected_count_ > 0) selection_bounds_ = {0, size()};
}

void Items::set_shape(int index, Shape shape) {
  const uint32_t next = free_numbers_.empty() ? static_cast<uint32_t>(shapes_.size()) : free_numbers_.back();
  const auto [entry, is_new] = shape_numbers_.try_emplace(std::move(shape), next);
  if (is_new && next == shapes_.size()) {
    // Map entries do not move, so this pointer to the key holds until use_shape erases the entry.
    shapes_.push_back(&entry->first);
    uses_.push_back(0);
  } else if (is_new) {
    free_numbers_.pop_back();
    shapes_[next] = &entry->first;
  }
  // The new shape is taken before the old one may go, so that a changed item never keeps its number.
  QelIconViewItem& item = (*this)[index];
  const uint32_t old = item.shape;
  item.shape = entry->second;
  item.measured = true;
  use_shape(entry->second, 1);
  use_shape(old, -1);
}

void Items::use_shape(uint32_t number, int change) {
  uses_[number] += change;
  // The unknown shape of unmeasured items stays.
  if (uses_[number] > 0 || number == 0) return;
  shape_numbers_.erase(*shapes_[number]);
  shapes_[number] = nullptr;
  free_numbers_.push_back(number);
}

void Items::forget_shapes() {
  static const Shape kUnknown;
  for (QelIconViewItem& item : slots_) item.shape = item.measured = item.surveyed = 0;
  shape_numbers_.clear();
  shapes_ = {&kUnknown};
  uses_ = {size()};
  free_numbers_.clear();
}

std::vector<const Shape*> Items::shapes_in_use() const {
  std::vector<const Shape*> shapes;
  for (size_t number = 0; number < shapes_.size(); ++number)
    if (uses_[number] > 0) shapes.push_back(shapes_[number]);
  return shapes;
}

bool Items::select(int index, bool selected) {
  QelIconViewItem& item = (*this)[index];
  if (item.selected == selected) return false;
  item.selected = selected;
  selected_count_ += selected ? 1 : -1;
  // Bounds shrink only when nothing is selected: after selecting 2 and 9, unselecting 9 leaves {2,
  // 10}.
  if (selected) selection_bounds_ = selection_bounds_.joined({index, index + 1});
  if (selected_count_ == 0) selection_bounds_ = {};
  return true;
}

}  // namespace qel::icon_view
