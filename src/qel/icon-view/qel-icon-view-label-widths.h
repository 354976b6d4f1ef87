// Guesses how wide labels are from the width of each of their characters alone, so that the widest of many
// labels can be found without laying each one out. Shaping and kerning make the guess a little off, not
// the order of labels that differ by more than a few pixels.
#pragma once

#include <glib.h>

#include <array>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace qel::icon_view {

class LabelWidths {
 public:
  // The width of one character, given as its UTF-8 bytes.
  using Measure = std::function<int(std::string_view character)>;

  explicit LabelWidths(Measure measure) : measure_(std::move(measure)) { ascii_.fill(kUnknown); }

  // In the unit of the measure. Each character is measured once; a byte that is not UTF-8 counts as the
  // replacement character that a layout would show.
  int estimate(std::string_view label) {
    int total = 0;
    for (size_t at = 0; at < label.size(); ++at) {
      const auto byte = static_cast<unsigned char>(label[at]);
      if (byte >= ascii_.size()) return total + estimate_beyond_ascii(label.substr(at));
      const int width = ascii_[byte];
      total += width != kUnknown ? width : width_of(byte);
    }
    return total;
  }

 private:
  static constexpr int kUnknown = -1;

  int estimate_beyond_ascii(std::string_view label);
  int width_of(gunichar character);

  Measure measure_;
  std::array<int, 128> ascii_{};
  std::unordered_map<gunichar, int> others_;
};

}  // namespace qel::icon_view
