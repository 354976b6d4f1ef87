// The Exif block that holds the keys of a JPEG thumbnail.
#include <array>

#include "glue/glue.h"
#include "kestro-vfs/thumbnails/kestro-vfs-thumb-jpeg.h"
#include "libmivo4util/mivo-atomic-file.h"
#include "qel/image/qel-exif.h"

using namespace std::string_view_literals;

namespace {

constexpr guint8 kFill = 0xFF;
constexpr guint8 kQuantizationTable = 0xDB;
constexpr guint16 kFirstKeyTag = 0xA001;  // the others follow
constexpr size_t kValuesOffset = 46;
constexpr size_t kInlineSize = 4;

std::array<std::string_view, 3> values_of(const KestroVfsThumbKeys& keys) {
  return {keys.uri, keys.size, keys.mtime};
}

std::string little_endian(size_t number, size_t bytes) {
  std::string text;
  for (; text.size() < bytes; number >>= 8) text += static_cast<char>(number);
  return text;
}

std::optional<std::string> key_segment(const KestroVfsThumbKeys& keys) {
  std::string directory("Exif\0\0II\x2A\0\x08\0\0\0\x03\0"sv);
  std::string values;
  guint16 tag = kFirstKeyTag;
  for (const std::string_view value : values_of(keys)) {
    const size_t count = value.size() + 1;
    directory += little_endian(tag++, 2) + little_endian(QEL_EXIF_ASCII, 2) + little_endian(count, 4);
    // Readers look for a short value in the entry itself, never behind an offset.
    if (count <= kInlineSize)
      directory.append(value).append(kInlineSize - value.size(), '\0');
    else
      directory += little_endian(kValuesOffset + values.size(), 4);
    values.append(value).push_back('\0');
  }
  const size_t length = 2 + directory.size() + values.size();
  if (length > G_MAXUINT16) return std::nullopt;
  return std::string{'\xFF', '\xE1', static_cast<char>(length >> 8), static_cast<char>(length)} + directory +
         values;
}

// Puts the segment before the first quantization table. Other APP1 segments ahead of it are dropped, since
// they would hide it from a reader.
std::optional<std::string> insert_segment(std::string_view jpeg, const std::string& segment) {
  if (!jpeg.starts_with("\xFF\xD8")) return std::nullopt;
  const glue::ByteReader reader(jpeg);
  std::string result(jpeg.substr(0, 2));
  for (uint64_t position = 2; reader.u8(position) == kFill;) {
    while (reader.u8(position + 1) == kFill) ++position;
    const auto marker = reader.u8(position + 1);
    if (marker == kQuantizationTable) return result.append(segment).append(jpeg.substr(position));
    const auto other = reader.bytes(position, 2 + reader.u16(position + 2).value_or(0));
    if (!other) break;
    if (marker != QEL_EXIF_MARKER_APP1) result += *other;
    position += other->size();
  }
  return std::nullopt;
}

}  // namespace

bool kestro_vfs_thumb_jpeg_write_keys(std::string_view jpeg, const std::string& file_name,
                                      const KestroVfsThumbKeys& keys, GError** error) {
  const auto segment = key_segment(keys);
  if (const auto content = segment ? insert_segment(jpeg, *segment) : std::nullopt)
    return mivo_replace_file(file_name, *content, error, MivoAtomicFile::Kind::kCache);
  glue::set_errno_error(error, segment ? EINVAL : ENAMETOOLONG);
  return false;
}

bool kestro_vfs_thumb_jpeg_save(GdkPixbuf* pixbuf, const std::string& file_name,
                                const KestroVfsThumbKeys& keys, GError** error) {
  char* data = nullptr;
  gsize length = 0;
  return gdk_pixbuf_save_to_buffer(pixbuf, &data, &length, "jpeg", error, nullptr) &&
         kestro_vfs_thumb_jpeg_write_keys({glue::own(data).get(), length}, file_name, keys, error);
}

bool kestro_vfs_thumb_jpeg_check_keys(const std::string& file_name, const KestroVfsThumbKeys& keys) {
  const auto wanted = values_of(keys);
  size_t matches = 0;
  bool valid = true;
  qel_exif_parse_file(
      file_name.c_str(), QEL_EXIF_MARKER_APP1, nullptr,
      [&](const QelExifContext&, guint16 tag, QelExifType type, guint32, std::string_view value) {
        if (type != QEL_EXIF_ASCII || !value.ends_with('\0')) return true;
        const size_t index = tag - kFirstKeyTag;
        if (index >= wanted.size()) return false;
        valid = value.substr(0, value.size() - 1) == wanted[index];
        return valid && ++matches < wanted.size();
      });
  return valid;
}
