#include "kestro/location/kestro-path-bar-layout.h"

#include <numeric>

KestroPathBarLayout::Range KestroPathBarLayout::fit(size_t start) const {
  const size_t count = widths.size();
  const int total = std::accumulate(widths.begin(), widths.end(), static_cast<int>(count) * spacing);
  if (count <= 1 || total <= available) return {0, count, false};

  int room = available - 2 * (slider_width + spacing) - widths[start];
  const auto take = [&](size_t button) {
    if (widths[button] + spacing > room) return false;
    room -= widths[button] + spacing;
    return true;
  };
  Range range{start, start + 1, true};
  while (range.end < count && take(range.end)) ++range.end;
  while (range.end == count && range.first > 0 && take(range.first - 1)) --range.first;
  return range;
}

size_t KestroPathBarLayout::scroll_toward_leaves(const Range& shown) const {
  size_t start = shown.first;
  if (shown.end >= widths.size()) return start;
  for (int freed = 0; freed < widths[shown.end] + spacing && start < shown.end; ++start)
    freed += widths[start] + spacing;
  return start;
}
