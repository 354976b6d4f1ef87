// Small JPEG files with Exif data, put together byte by byte. They hold no real picture.
#pragma once

#include <string>
#include <vector>

#include "qel/image/qel-exif.h"

namespace test {

inline std::string u16(unsigned value) {
  return {static_cast<char>(value >> 8), static_cast<char>(value)};
}

inline std::string u32(guint32 value) {
  return u16(value >> 16) + u16(value);
}

inline std::string exif_entry(unsigned tag, unsigned type, guint32 count, guint32 value) {
  return u16(tag) + u16(type) + u32(count) + u32(value);
}

inline std::string jpeg_segment(unsigned marker, const std::string& payload) {
  return u16(0xff00 | marker) + u16(payload.size() + 2) + payload;
}

// The first directory starts at offset 8.
inline std::string exif_segment(const std::string& directories) {
  return jpeg_segment(QEL_EXIF_MARKER_APP1, std::string("Exif\0\0MM\0*", 10) + u32(8) + directories);
}

inline std::string jpeg(const std::string& segments) {
  return "\xff\xd8" + segments + jpeg_segment(0xda, "image data") + "\xff\xd9";
}

// The texts, each of more than four bytes, follow each other without closing zeros.
inline std::string jpeg_with_texts(const std::vector<std::pair<unsigned, std::string>>& tags) {
  std::string directory = u16(tags.size());
  std::string values;
  for (const auto& [tag, text] : tags) {
    directory += exif_entry(tag, QEL_EXIF_ASCII, text.size(), 14 + 12 * tags.size() + values.size());
    values += text;
  }
  return jpeg(exif_segment(directory + u32(0) + values));
}

}  // namespace test
