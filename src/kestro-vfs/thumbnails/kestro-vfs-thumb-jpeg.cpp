#include "kestro-vfs/thumbnails/kestro-vfs-thumb-jpeg.h"

#include <array>

#include "glue/glue.h"
#include "libmivo4util/mivo-utils.h"
#include "qel/image/qel-exif.h"
#include "qel/image/qel-gdk-pixbuf.h"

namespace {

using Pixbuf = glue::Ref<GdkPixbuf>;

struct Size {
  int width;
  int height;
};

// The sizes that views ask for, largest first.
constexpr std::array<Size, 3> kCachedSizes{{{1920, 1080}, {512, 512}, {160, 120}}};
constexpr Size kLargestExifRequest{200, 150};
constexpr double kTolerance = 1.4;

constexpr uint64_t kHeadBytes = 256 << 10;  // cameras put both directories well within this
constexpr uint64_t kMaxEmbeddedBytes = 16 << 20;
constexpr size_t kMaxPadding = 1024;
constexpr guint32 kJpegCompression = 6;

enum Tag : guint16 {
  kImageWidth = 0x0100,
  kImageLength = 0x0101,
  kBitsPerSample = 0x0102,
  kCompression = 0x0103,
  kStripOffsets = 0x0111,
  kOrientation = 0x0112,
  kSamplesPerPixel = 0x0115,
  kStripByteCounts = 0x0117,
  kJpegOffset = 0x0201,
  kJpegLength = 0x0202,
  kPictureList = 0xB002,
};

// What the directories of a file say. The place counts from the start of the file and is not checked yet.
struct Embedded {
  guint32 orientation = 1;
  guint32 compression = 0;
  uint64_t offset = 0;
  uint64_t length = 0;
};

std::optional<guint32> number_of(const QelExifContext& context, QelExifType type, std::string_view value) {
  if (type == QEL_EXIF_SHORT) return qel_exif_get_uint16(context, value);
  if (type == QEL_EXIF_LONG) return qel_exif_get_uint32(context, value);
  return std::nullopt;
}

// Read rather than mapped, since the file may shrink. Shorter than asked at the end of the file.
std::string read_range(const glue::Fd& file, uint64_t offset, uint64_t length) {
  std::string data(length, '\0');
  data.resize(std::max<ssize_t>(TEMP_FAILURE_RETRY(pread(file.get(), data.data(), length, offset)), 0));
  return data;
}

void read_exif_directories(std::string_view head, Embedded& found) {
  qel_exif_parse_data(
      head, QEL_EXIF_MARKER_APP1,
      [&](const QelExifContext& context, guint16 tag, QelExifType type, guint32, std::string_view value) {
        const auto number = number_of(context, type, value);
        if (!number) return true;
        if (tag == kOrientation) found.orientation = *number;
        if (tag == kCompression) found.compression = *number;
        if (tag == kJpegOffset || tag == kStripOffsets)
          found.offset = context.block.data().data() - head.data() + *number;
        if (tag == kJpegLength || tag == kStripByteCounts) found.length = *number;
        return true;
      });
}

// Prefers the largest of the previews that a Multi-Picture file holds. The main image is never taken: it is
// too big to decode in this process.
void read_picture_list(std::string_view head, Embedded& found) {
  constexpr uint64_t kEntrySize = 16;
  qel_exif_parse_data(
      head, QEL_EXIF_MARKER_APP2,
      [&](const QelExifContext& context, guint16 tag, QelExifType type, guint32 count,
          std::string_view value) {
        if (tag != kPictureList || type != QEL_EXIF_UNDEFINED) return true;
        // The format counts all offsets from the byte-order mark, so the scanner's bias is taken out again.
        const glue::ByteReader& block = context.block;
        const uint64_t list = value.data() - block.data().data() - context.bias;
        for (uint64_t entry = list; entry + kEntrySize <= list + count; entry += kEntrySize) {
          const guint32 format_and_kind = block.u32(entry).value_or(0) & 0x07FFFFFF;
          const guint32 length = block.u32(entry + 4).value_or(0);
          const uint64_t offset = block.u32(entry + 8).value_or(0);
          const bool is_jpeg_preview = format_and_kind == 0x010001 || format_and_kind == 0x010002;
          if (is_jpeg_preview && offset > 0 && length > found.length)
            found = {found.orientation, kJpegCompression, block.data().data() - head.data() + offset, length};
        }
        return true;
      });
}

// The embedded JPEG file, or nothing.
std::string read_embedded(const glue::Fd& file, uint64_t file_size, const Embedded& embedded) {
  if (embedded.compression != kJpegCompression || embedded.offset == 0 ||
      embedded.length > kMaxEmbeddedBytes || embedded.offset + embedded.length > file_size)
    return {};
  const std::string data = read_range(file, embedded.offset, embedded.length);
  const size_t start = data.find("\xFF\xD8");
  return start < kMaxPadding ? data.substr(start) : std::string();
}

Pixbuf decode(std::string_view jpeg) {
  const auto loader = glue::adopt(jpeg.empty() ? nullptr : gdk_pixbuf_loader_new_with_type("jpeg", nullptr));
  if (!loader) return nullptr;
  // A few bytes can claim an image of gigabytes. A size of zero makes the loader give up.
  glue::on(loader.get(), "size-prepared", [&](int width, int height) {
    if (std::max(width, height) > KESTRO_VFS_THUMB_MAX_EDGE) gdk_pixbuf_loader_set_size(loader.get(), 0, 0);
  });
  const bool written = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(jpeg.data()),
                                               jpeg.size(), nullptr);
  if (!gdk_pixbuf_loader_close(loader.get(), nullptr) || !written) return nullptr;
  return glue::retain(gdk_pixbuf_loader_get_pixbuf(loader.get()));
}

bool is_upright(guint32 orientation) {
  return orientation < 2 || orientation > 8;
}

Pixbuf turn_upright(Pixbuf pixbuf, guint32 orientation) {
  // For the orientations 1 and 2, 3 and 4, and so on.
  constexpr std::array kRotations{GDK_PIXBUF_ROTATE_NONE, GDK_PIXBUF_ROTATE_UPSIDEDOWN,
                                  GDK_PIXBUF_ROTATE_CLOCKWISE, GDK_PIXBUF_ROTATE_COUNTERCLOCKWISE};
  if (!pixbuf || is_upright(orientation)) return pixbuf;
  pixbuf = glue::adopt(gdk_pixbuf_rotate_simple(pixbuf.get(), kRotations[(orientation - 1) / 2]));
  const bool mirrored = orientation == 2 || orientation == 4 || orientation == 5 || orientation == 7;
  return pixbuf && mirrored ? glue::adopt(gdk_pixbuf_flip(pixbuf.get(), TRUE)) : pixbuf;
}

double ratio(GdkPixbuf* pixbuf, Size size) {
  return std::max(static_cast<double>(gdk_pixbuf_get_width(pixbuf)) / size.width,
                  static_cast<double>(gdk_pixbuf_get_height(pixbuf)) / size.height);
}

bool is_large_enough(GdkPixbuf* pixbuf, Size size) {
  return ratio(pixbuf, size) >= 1 / kTolerance;
}

bool is_near(GdkPixbuf* pixbuf, Size size) {
  return is_large_enough(pixbuf, size) && ratio(pixbuf, size) <= kTolerance;
}

Pixbuf fitted(GdkPixbuf* pixbuf, Size size) {
  return ratio(pixbuf, size) >= kTolerance
             ? kestro_vfs_gdk_pixbuf_scale_ratio(pixbuf, size.width, size.height)
             : glue::retain(pixbuf);
}

void store(GdkPixbuf* pixbuf, std::string_view raw_jpeg, const KestroVfsThumbKeys& keys,
           const std::string& destination, Size size) {
  if (!raw_jpeg.empty() && is_near(pixbuf, size) &&
      kestro_vfs_thumb_is_stored_as_jpeg(destination, keys.uri) &&
      kestro_vfs_thumb_jpeg_write_keys(raw_jpeg, destination, keys, nullptr))
    return;
  kestro_vfs_thumb_store_thumbnail_at_size(size.width, size.height, pixbuf, keys.info, destination.c_str());
}

void fill_cache(GdkPixbuf* pixbuf, std::string_view raw_jpeg, const KestroVfsThumbKeys& keys) {
  for (const Size size : kCachedSizes) {
    if (!is_large_enough(pixbuf, size)) continue;
    if (const auto name =
            kestro_vfs_get_thumb_path(size.width, size.height, false, false, keys.info, nullptr))
      store(pixbuf, raw_jpeg, keys, *name, size);
    return;
  }
}

}  // namespace

Pixbuf kestro_vfs_thumb_jpeg_load(const std::string& file_name, int width, int height, bool embedded_allowed,
                                  const KestroVfsThumbKeys& keys, const std::string& destination) {
  struct stat status;
  const glue::Fd file = mivo_open_regular_file(file_name.c_str(), &status);
  if (!file) return nullptr;
  const std::string head = read_range(file, 0, kHeadBytes);
  Embedded embedded;
  read_exif_directories(head, embedded);
  if (width > kLargestExifRequest.width || height > kLargestExifRequest.height)
    read_picture_list(head, embedded);

  const std::string raw = embedded_allowed ? read_embedded(file, status.st_size, embedded) : std::string();
  const Pixbuf pixbuf =
      turn_upright(embedded_allowed ? decode(raw) : qel_gdk_pixbuf_new_from_file(file_name.c_str(), nullptr),
                   embedded.orientation);
  return kestro_vfs_store_thumbnail_at_optimal_size(
      pixbuf.get(), is_upright(embedded.orientation) ? raw : std::string_view(), keys, destination, width,
      height);
}

Pixbuf kestro_vfs_store_thumbnail_at_optimal_size(GdkPixbuf* pixbuf, std::string_view raw_jpeg,
                                                  const KestroVfsThumbKeys& keys,
                                                  const std::string& destination, int width, int height) {
  g_return_val_if_fail(pixbuf == NULL || GDK_IS_PIXBUF(pixbuf), nullptr);
  g_return_val_if_fail(width > 0 && height > 0 && std::max(width, height) <= KESTRO_VFS_THUMB_MAX_EDGE,
                       nullptr);
  if (!pixbuf) return nullptr;

  const Size wanted{width, height};
  const bool near = is_near(pixbuf, wanted);
  if (!near) fill_cache(pixbuf, raw_jpeg, keys);
  if (!is_large_enough(pixbuf, wanted)) return nullptr;

  Pixbuf thumbnail = near ? glue::retain(pixbuf) : fitted(pixbuf, wanted);
  if (thumbnail) store(thumbnail.get(), near ? raw_jpeg : std::string_view(), keys, destination, wanted);
  return thumbnail;
}

bool kestro_vfs_thumb_store_thumbnail_at_size(int width, int height, GdkPixbuf* pixbuf,
                                              const KestroVfsInfo* info, const char* destination) {
  g_return_val_if_fail(GDK_IS_PIXBUF(pixbuf), false);
  g_return_val_if_fail(info != NULL, false);
  const Pixbuf thumbnail = destination ? fitted(pixbuf, {width, height}) : nullptr;
  return thumbnail && kestro_vfs_thumb_factory_store_thumbnail_at(width, height, thumbnail.get(), info,
                                                                  destination, nullptr);
}

bool kestro_vfs_thumb_jpeg_read_metadata(const std::string& file_name, KestroVfsImageMetaData* meta_data) {
  KestroVfsImageMetaData found;
  const auto read_frame_header = [&](std::string_view payload) {
    const glue::ByteReader frame(payload);
    if (frame.size() > 9) found = {*frame.u16(3), *frame.u16(1), *frame.u8(5), *frame.u8(0)};
    return true;
  };
  const auto read_tag = [&](const QelExifContext& context, guint16 tag, QelExifType type, guint32,
                            std::string_view value) {
    const auto number = number_of(context, type, value);
    if (number && tag == kImageWidth) found.width = *number;
    if (number && tag == kImageLength) found.height = *number;
    if (type == QEL_EXIF_SHORT && tag == kSamplesPerPixel) found.components = *number;
    if (type == QEL_EXIF_SHORT && tag == kBitsPerSample) found.bits_per_sample = *number;
    return true;
  };
  qel_exif_parse_file(file_name.c_str(), QEL_EXIF_MARKER_SOF0, read_frame_header, nullptr);
  qel_exif_parse_file(file_name.c_str(), QEL_EXIF_MARKER_APP1, nullptr, read_tag);
  if (found.components == 0) found.components = 3;
  if (found.bits_per_sample == 0) found.bits_per_sample = 8;
  *meta_data = found;
  return found.width > 0 && found.height > 0;
}
