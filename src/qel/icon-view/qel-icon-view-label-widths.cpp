/*
 * Measures a character when it is first met and keeps the result, in an array for ASCII and a map
 * for the rest, while a label's remainder is decoded from its first byte beyond ASCII.
 */
#include "qel/icon-view/qel-icon-view-label-widths.h"

namespace qel::icon_view {

int LabelWidths::width_of(gunichar character) {
  int& width =
      character < ascii_.size() ? ascii_[character] : others_.try_emplace(character, kUnknown).first->second;
  if (width == kUnknown) {
    char bytes[6];
    width = measure_({bytes, static_cast<size_t>(g_unichar_to_utf8(character, bytes))});
  }
  return width;
}

int LabelWidths::estimate_beyond_ascii(std::string_view label) {
  int total = 0;
  for (size_t at = 0; at < label.size();) {
    const auto byte = static_cast<unsigned char>(label[at]);
    if (byte < 0x80) {
      total += width_of(byte);
      ++at;
      continue;
    }
    const gunichar character =
        g_utf8_get_char_validated(label.data() + at, static_cast<gssize>(label.size() - at));
    // The two highest values report invalid and incomplete sequences. Skipping one byte lets
    // decoding resume at the next valid character.
    if (character >= 0xfffffffe) {
      total += width_of(0xfffd);
      ++at;
      continue;
    }
    total += width_of(character);
    at += static_cast<size_t>(g_unichar_to_utf8(character, nullptr));
  }
  return total;
}

}  // namespace qel::icon_view
