/*
 * Builds JPEG files byte by byte, with Exif and multi-picture directories in chosen or damaged
 * states, and checks which embedded image the loader takes and what it writes. Small helpers
 * compose numbers, segments and directories, and the fixture assembles them into photos. Offsets
 * inside a directory count from its byte-order mark, so changing a directory's layout means
 * recomputing the constants that point past it. The keys stored in a thumbnail are checked both as
 * raw bytes and through the reader.
 */
#include "kestro-vfs/thumbnails/kestro-vfs-thumb-jpeg.h"

#include "thumbnail-fixture.h"

namespace {

using namespace test;
using namespace std::string_literals;

// Writes the highest byte first: 0x1234 in two bytes gives 0x12, then 0x34.
std::string big_endian(size_t number, int bytes) {
  std::string text;
  while (bytes-- > 0) text += static_cast<char>(number >> 8 * bytes);
  return text;
}

std::string segment(char marker, const std::string& payload) {
  // The length counts its own two bytes but not the marker: a payload of 5 bytes is announced as
  // 7.
  return "\xFF"s + marker + big_endian(payload.size() + 2, 2) + payload;
}

std::string with_segments(const std::string& jpeg, const std::string& segments) {
  // The first two bytes are the start-of-image marker, which has to stay in front.
  return jpeg.substr(0, 2) + segments + jpeg.substr(2);
}

// A TIFF header and a directory of {tag, type, count, value}.
std::string directory(const std::vector<std::array<size_t, 4>>& entries) {
  // The header takes 8 bytes and points to the directory right behind it, at offset 8.
  std::string text = "MM\0\x2A\0\0\0\x08"s + big_endian(entries.size(), 2);
  for (const auto& [tag, type, count, value] : entries)
    text += big_endian(tag, 2) + big_endian(type, 2) + big_endian(count, 4) + big_endian(value, 4);
  return text + big_endian(0, 4);
}

class ThumbJpeg : public ThumbnailTest {
 protected:
  // Where the thumbnail starts behind four entries: 8 for the header, 2 for the count, 4 * 12 for
  // the entries and 4 for the closing offset make 62.
  static constexpr size_t kEmbeddedOffset = 62;
  const std::string embedded = encode_image(160, 120, "jpeg");

  static std::string exif(const std::string& thumbnail, size_t orientation, size_t offset, size_t length) {
    return segment('\xE1', "Exif\0\0"s +
                               directory({{0x0112, 3, 1, orientation << 16},
                                          {0x0103, 3, 1, 6 << 16},
                                          {0x0201, 4, 1, offset},
                                          {0x0202, 4, 1, length}}) +
                               thumbnail);
  }

  static std::string photo(const std::string& thumbnail, size_t orientation = 1) {
    return with_segments(encode_image(640, 480, "jpeg"),
                         exif(thumbnail, orientation, kEmbeddedOffset, thumbnail.size()));
  }

  // Unlike the factory, this has no thumbnailer command to fall back on.
  static glue::Ref<GdkPixbuf> load(const std::string& content, int width = 160, int height = 120,
                                   bool embedded = true) {
    const auto info = vfs_info(write_file("a.jpg", content));
    return kestro_vfs_thumb_jpeg_load(path("a.jpg"), width, height, embedded, KestroVfsThumbKeys(info.get()),
                                      path("out.jpeg"));
  }

  // Names the first corner whose red value exceeds 128. The steps of three bytes assume an image
  // without alpha; at a width of 160 the last pixel of a row starts at byte 477.
  static std::string red_corner(const glue::Ref<GdkPixbuf>& image) {
    const guchar* pixels = gdk_pixbuf_get_pixels(image.get());
    const int right = 3 * (gdk_pixbuf_get_width(image.get()) - 1);
    const int bottom = gdk_pixbuf_get_rowstride(image.get()) * (gdk_pixbuf_get_height(image.get()) - 1);
    for (const auto& [name, offset] :
         {std::pair{"NW", 0}, {"NE", right}, {"SW", bottom}, {"SE", bottom + right}}) {
      if (pixels[offset] > 128) return name;
    }
    return "none";
  }
};

TEST_F(ThumbJpeg, AFittingEmbeddedImageIsKeptAsItIsWithTheKeyBlock) {
  const auto info = vfs_info(write_file("a.jpg", photo(embedded)));
  KestroVfsImageMetaData meta;
  EXPECT_EQ(size_of(kestro_vfs_thumb_factory_generate_thumbnail_wmeta_at(factory().get(), info.get(), nullptr,
                                                                         &meta)),
            "160x120");
  // The metadata describes the whole photo, not the thumbnail taken from it.
  EXPECT_EQ((std::array{meta.width, meta.height, meta.components, meta.bits_per_sample}),
            (std::array{640, 480, 3, 8}));

  const KestroVfsThumbKeys keys(info.get());
  const std::string values = keys.uri + '\0' + keys.size + '\0' + keys.mtime + '\0';
  // The key block goes in front of the quantisation tables, and from there on the embedded image
  // follows unchanged.
  const size_t tables = embedded.find("\xFF\xDB");
  const std::string stored = read_file(lookup("a.jpg"));
  // The 54 bytes are 2 for the length, 6 for the Exif mark, 8 for the header, 2 for the count and
  // 3 * 12 for the entries. With the two marker bytes, the values therefore start 56 bytes in.
  EXPECT_EQ(stored.substr(tables, 24), "\xFF\xE1" + big_endian(54 + values.size(), 2) +
                                           "Exif\0\0II\x2A\0\x08\0\0\0\x03\0\x01\xA0\x02\0"s);
  EXPECT_TRUE(stored.substr(tables + 56) == values + embedded.substr(tables));
}

TEST_F(ThumbJpeg, EveryOrientationIsTurnedUpright) {
  // Indexed by orientation. 0 and 9 lie outside the defined range of 1 to 8 and are treated as
  // upright.
  const char* corners[] = {"NW", "NW", "NE", "SE", "SW", "NW", "NE", "SE", "SW", "NW"};
  for (size_t orientation = 0; orientation < std::size(corners); ++orientation) {
    for (const bool from_embedded : {true, false}) {
      ASSERT_TRUE(load(photo(embedded, orientation), 160, 160, from_embedded));
      const auto stored = load_image("out.jpeg");
      EXPECT_EQ(red_corner(stored), corners[orientation]) << orientation;
      // Orientations 5 to 8 swap the sides; the square box leaves room for either shape.
      EXPECT_EQ(size_of(stored), orientation >= 5 && orientation <= 8 ? "120x160" : "160x120") << orientation;
    }
  }
}

TEST_F(ThumbJpeg, AnImageTooSmallForTheRequestStillFillsItsOwnCache) {
  EXPECT_FALSE(load(photo(embedded), 512, 512));
  EXPECT_FALSE(exists("out.jpeg"));
  // The embedded image cannot serve 512x512, but the work is not lost: it is stored as the
  // thumbnail of the smaller size.
  EXPECT_EQ(size_of(load_image(lookup("a.jpg"))), "160x120");
}

TEST_F(ThumbJpeg, LargeRequestsUseAMultiPicturePreviewButNeverTheMainImage) {
  const std::string main = encode_image(640, 480, "jpeg");
  const std::string preview = encode_image(512, 300, "jpeg");
  const auto file = [&](size_t second_kind, size_t second_offset) {
    // Two entries of 16 bytes, for the main image and the preview. The directory refers to them by
    // their total of 32 bytes and by offset 26, which is 8 + 2 + 12 + 4.
    const std::string list = big_endian(0x20030000, 4) + big_endian(main.size(), 4) + big_endian(0, 8) +
                             big_endian(second_kind, 4) + big_endian(preview.size(), 4) +
                             big_endian(second_offset, 4) + big_endian(0, 4);
    return with_segments(main, segment('\xE2', "MPF\0"s + directory({{0xB002, 7, 32, 26}}) + list));
  };
  // The preview is appended to the file, so it starts at the file's size. Ten bytes precede the
  // byte-order mark: 2 for the start, 4 for marker and length, 4 for "MPF" and its zero.
  const size_t offset = file(0, 0).size() - 10;  // from the byte-order mark
  EXPECT_EQ(size_of(load(file(0x40010001, offset) + preview, 512, 512)), "512x300");
  // The second picture is of another kind now, and the main image, though large enough, must not
  // step in.
  EXPECT_FALSE(load(file(0x020002, offset) + preview, 512, 512));
}

TEST_F(ThumbJpeg, DamagedEmbeddedImagesAreRefused) {
  // The first length runs past the end of the file. In the next two pairs the sum wraps in 32
  // bits, 62 + 0xFFFFFFFF to 61, so a check of the sum alone would pass them. The last two give an
  // empty and a cut-off image.
  const std::pair<size_t, size_t> places[] = {{kEmbeddedOffset, 1 << 20},
                                              {kEmbeddedOffset, 0xFFFFFFFF},
                                              {0xFFFFFFFF, 100},
                                              {kEmbeddedOffset, 0},
                                              {kEmbeddedOffset, 30}};
  for (const auto& [offset, length] : places)
    EXPECT_FALSE(load(with_segments(embedded, exif(embedded, 1, offset, length)))) << offset << " " << length;

  std::string giant = embedded;
  // The frame header holds height and width 5 bytes after its marker begins. At three bytes a
  // pixel, the claimed size would need over 10 GB.
  giant.replace(giant.find("\xFF\xC0") + 5, 4, big_endian(60000, 2) + big_endian(60000, 2));
  EXPECT_FALSE(load(photo(giant)));
  EXPECT_FALSE(load(""));
  EXPECT_FALSE(exists("out.jpeg"));
}

TEST_F(ThumbJpeg, KeysReadBackWhateverTheirLengthOrWhatPrecedesThem) {
  KestroVfsThumbKeys keys(vfs_info(write_file("a.jpg")).get());
  // A thumbnail that carries no keys is accepted, since there is nothing to contradict.
  EXPECT_TRUE(kestro_vfs_thumb_jpeg_check_keys(write_file("keyless.jpeg", embedded), keys));

  // A foreign segment with the same marker as Exif must be skipped when the keys are read back.
  const std::string jpeg = with_segments(embedded, segment('\xE1', "http://ns.example/other-metadata"));
  // Exif keeps values of up to four bytes inside the entry and longer ones elsewhere. With its
  // closing zero, "123" just fits and "1234" does not.
  for (const char* number : {"0", "123", "1234", "1234567890"}) {
    keys.size = keys.mtime = number;
    ASSERT_TRUE(kestro_vfs_thumb_jpeg_write_keys(jpeg, "t.jpeg", keys, nullptr));
    EXPECT_TRUE(kestro_vfs_thumb_jpeg_check_keys("t.jpeg", keys)) << number;
    for (const auto key : {&KestroVfsThumbKeys::uri, &KestroVfsThumbKeys::size, &KestroVfsThumbKeys::mtime}) {
      KestroVfsThumbKeys other = keys;
      other.*key += "1";
      EXPECT_FALSE(kestro_vfs_thumb_jpeg_check_keys("t.jpeg", other)) << number;
    }
  }
}

}  // namespace
