// Walks the segments of a JPEG file and the Exif or Multi-Picture directories inside them, without
// decoding the image. Damaged data is skipped: callbacks see only what lies wholly inside the data.
// Safe on any thread.
#pragma once

#include <glib.h>

#include <functional>
#include <string_view>

#include "glue/byte-reader.h"

constexpr guint8 QEL_EXIF_MARKER_SOF0 = 0xC0;
constexpr guint8 QEL_EXIF_MARKER_APP1 = 0xE1;  // Exif
constexpr guint8 QEL_EXIF_MARKER_APP2 = 0xE2;  // Multi-Picture

enum QelExifType : guint16 {
  QEL_EXIF_BYTE = 1,
  QEL_EXIF_ASCII,
  QEL_EXIF_SHORT,
  QEL_EXIF_LONG,
  QEL_EXIF_RATIONAL,
  QEL_EXIF_SBYTE,
  QEL_EXIF_UNDEFINED,
  QEL_EXIF_SSHORT,
  QEL_EXIF_SLONG,
  QEL_EXIF_SRATIONAL,
  QEL_EXIF_FLOAT,
  QEL_EXIF_DOUBLE,
};

struct QelExifContext {
  glue::ByteReader block;  // from the byte-order mark on, in that byte order
  int bias = 0;            // added to value offsets: 0 in Exif, -4 in Multi-Picture data
};

// Both return false to stop. The views point into the scanned data, and `value` is exactly `count`
// elements of the type.
using QelExifSegmentFunc = std::function<bool(std::string_view payload)>;
using QelExifTagFunc = std::function<bool(const QelExifContext& context, guint16 tag, QelExifType type,
                                          guint32 count, std::string_view value)>;

void qel_exif_scan_segments(std::string_view data, guint8 marker, const QelExifSegmentFunc& segment_func);
void qel_exif_parse_data(std::string_view data, guint8 marker, const QelExifTagFunc& tag_func);

// Runs both over a regular file; either function may be empty, and the views last only during the call.
// False when the file cannot be read or is empty.
bool qel_exif_parse_file(const char* filename, guint8 marker, const QelExifSegmentFunc& segment_func,
                         const QelExifTagFunc& tag_func);

// The number at an offset of a value, in the block's byte order; 0 when the value is too short.
guint16 qel_exif_get_uint16(const QelExifContext& context, std::string_view value, size_t offset = 0);
guint32 qel_exif_get_uint32(const QelExifContext& context, std::string_view value, size_t offset = 0);
