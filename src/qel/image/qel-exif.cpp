#include "qel/image/qel-exif.h"

#include <array>
#include <string>
#include <unordered_set>

#include "libmivo4util/mivo-utils.h"

using namespace std::string_view_literals;

namespace {

constexpr guint8 kFill = 0xFF;
constexpr guint8 kStartOfScan = 0xDA;
constexpr guint16 kExifDirectory = 0x8769;
constexpr guint16 kInteroperabilityDirectory = 0xA005;
constexpr uint64_t kEntrySize = 12;
constexpr std::array<uint64_t, 13> kTypeSizes{0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

// Real files nest three deep.
constexpr int kMaxDepth = 16;

// The segments before the image data are read in growing steps; no camera comes near the last.
constexpr size_t kFirstRead = size_t{128} << 10;
constexpr size_t kLastRead = size_t{64} << 20;

// Returns true when it ran off the end of the data, false when something else ended it.
bool scan(std::string_view data, guint8 wanted, const QelExifSegmentFunc& segment_func) {
  if (!data.starts_with("\xFF\xD8")) return false;
  const glue::ByteReader reader(data);
  const uint64_t end = data.size() - 2;
  for (uint64_t position = 2; position < end;) {
    if (reader.u8(position) != kFill) return false;
    while (reader.u8(position + 1) == kFill) ++position;
    const auto marker = reader.u8(position + 1);
    if (marker == kStartOfScan) return false;
    if (position + 4 >= end) break;

    const uint64_t length = reader.u16(position + 2).value_or(0);
    if (length < 2) return false;
    const uint64_t next = position + 2 + length;
    if (marker == wanted && next <= end && !segment_func(data.substr(position + 4, length - 2))) return false;
    position = next;
  }
  return true;
}

class DirectoryWalk {
 public:
  DirectoryWalk(const QelExifContext& context, const QelExifTagFunc& tag_func)
      : context_(context), tag_func_(tag_func), entries_left_(context.block.size() / kEntrySize) {}

  // Walks a directory and those chained behind it; false once the callback has said stop.
  bool walk(uint64_t offset, int depth) {
    const glue::ByteReader& block = context_.block;
    while (depth <= kMaxDepth && block.holds(offset, 2) && visited_.insert(offset).second) {
      uint64_t entry = offset + 2;
      for (unsigned left = *block.u16(offset); left > 0 && block.holds(entry, kEntrySize); --left) {
        if (entries_left_ == 0) return true;
        --entries_left_;
        if (!visit(entry, depth)) return false;
        entry += kEntrySize;
      }
      offset = block.u32(entry).value_or(0);
      if (offset == 0) break;
    }
    return true;
  }

 private:
  bool visit(uint64_t entry, int depth) {
    const glue::ByteReader& block = context_.block;
    const guint16 tag = *block.u16(entry);
    const guint16 type = *block.u16(entry + 2);
    const guint32 count = *block.u32(entry + 4);
    const int64_t pointer = *block.u32(entry + 8);
    if (tag == kExifDirectory || tag == kInteroperabilityDirectory) return walk(pointer, depth + 1);
    if (type < QEL_EXIF_BYTE || type > QEL_EXIF_DOUBLE) return true;

    // An offset that the bias makes negative turns into one far beyond the block.
    const uint64_t size = count * kTypeSizes[type];
    const auto value =
        block.bytes(size <= 4 ? entry + 8 : static_cast<uint64_t>(pointer + context_.bias), size);
    return !value || tag_func_(context_, tag, static_cast<QelExifType>(type), count, *value);
  }

  const QelExifContext& context_;
  const QelExifTagFunc& tag_func_;
  std::unordered_set<uint64_t> visited_;
  uint64_t entries_left_;  // no more fit into the block, unless directories overlap to keep us busy
};

// A segment of another kind under the same marker (XMP shares APP1 with Exif) is passed over.
bool walk_segment(std::string_view payload, const QelExifTagFunc& tag_func) {
  const bool is_exif = payload.starts_with("Exif\0\0"sv);
  if (payload.size() < 14 || !(is_exif || payload.starts_with("MPF\0"sv))) return true;

  const std::string_view block = payload.substr(is_exif ? 6 : 4);
  const bool big_endian = block.starts_with("MM");
  const QelExifContext context{glue::ByteReader(block, big_endian ? std::endian::big : std::endian::little),
                               is_exif ? 0 : -4};
  if (!(big_endian || block.starts_with("II")) || context.block.u16(2) != 42) return true;
  return DirectoryWalk(context, tag_func).walk(*context.block.u32(4), 0);
}

// The start of the file, up to the image data at least. Read rather than mapped, as it may shrink.
std::string read_segments(const glue::Fd& file) {
  std::string data;
  for (size_t wanted = kFirstRead; wanted <= kLastRead; wanted *= 2) {
    while (data.size() < wanted) {
      const size_t length = data.size();
      data.resize(wanted);
      const ssize_t count = file.read(data.data() + length, wanted - length);
      data.resize(length + std::max<ssize_t>(count, 0));
      if (count <= 0) return data;
    }
    if (!scan(data, kStartOfScan, nullptr)) break;
  }
  return data;
}

}  // namespace

void qel_exif_scan_segments(std::string_view data, guint8 marker, const QelExifSegmentFunc& segment_func) {
  scan(data, marker, segment_func);
}

void qel_exif_parse_data(std::string_view data, guint8 marker, const QelExifTagFunc& tag_func) {
  scan(data, marker, [&](std::string_view payload) { return walk_segment(payload, tag_func); });
}

bool qel_exif_parse_file(const char* filename, guint8 marker, const QelExifSegmentFunc& segment_func,
                         const QelExifTagFunc& tag_func) {
  const glue::Fd file = mivo_open_regular_file(filename);
  const std::string data = file ? read_segments(file) : std::string();
  if (segment_func) qel_exif_scan_segments(data, marker, segment_func);
  if (tag_func) qel_exif_parse_data(data, marker, tag_func);
  return !data.empty();
}

guint16 qel_exif_get_uint16(const QelExifContext& context, std::string_view value, size_t offset) {
  return glue::ByteReader(value, context.block.order()).u16(offset).value_or(0);
}

guint32 qel_exif_get_uint32(const QelExifContext& context, std::string_view value, size_t offset) {
  return glue::ByteReader(value, context.block.order()).u32(offset).value_or(0);
}
