// Which buttons of the path bar are shown. Buttons are numbered from the root's.
#pragma once

#include <cstddef>
#include <vector>

struct KestroPathBarLayout {
  struct Range {
    size_t first = 0;
    size_t end = 0;
    bool scrolls = false;  // whether the scroll buttons are needed
  };

  std::vector<int> widths;
  int available = 0;
  int spacing = 0;
  int slider_width = 0;

  // The buttons from `start` on that fit; when that is all of them, also those before it that still do.
  Range fit(size_t start) const;

  // The start from which at least the button after the range comes into view.
  size_t scroll_toward_leaves(const Range& shown) const;
};
