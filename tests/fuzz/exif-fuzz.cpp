/*
 * Feeds arbitrary bytes to the Exif scanner and parser, once for each marker, and aborts if a
 * callback receives a view that reaches outside them.
 */
#include <cstdint>

#include "qel/image/qel-exif.h"

// Everything that the scanner hands out must lie inside the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto check = [input](std::string_view part) {
    // A part may end exactly where the input ends, so an empty one there passes.
    if (part.begin() < input.begin() || part.end() > input.end()) abort();
    return true;
  };
  for (const guint8 marker : {QEL_EXIF_MARKER_APP1, QEL_EXIF_MARKER_APP2}) {
    qel_exif_scan_segments(input, marker, check);
    qel_exif_parse_data(
        input, marker,
        [&](const QelExifContext& context, guint16, QelExifType, guint32, std::string_view value) {
          qel_exif_get_uint32(context, value, 4);
          return check(value) && check(context.block.data());
        });
  }
  return 0;
}
