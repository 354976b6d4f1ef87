// Walking through delimited text without copying it.
#pragma once

#include <algorithm>
#include <string_view>

namespace glue {

// Takes the piece before the first delimiter, or all there is, off the text. The delimiter goes too.
inline std::string_view cut(std::string_view& text, char delimiter) {
  const std::string_view piece = text.substr(0, text.find(delimiter));
  text.remove_prefix(std::min(piece.size() + 1, text.size()));
  return piece;
}

}  // namespace glue
