/*
 * Checks the pixbuf helpers and the thumbnail cache on small pictures made on the spot. filled()
 * makes a picture of one colour, and pixel() and size() turn results into values that are easy to
 * compare. The tests go from effects on single pixels through frames and scaling to loading from
 * disk, where save() writes the input. The last one follows a thumbnail through the cache, with
 * modification times set by hand.
 */
#include "qel/image/qel-gdk-pixbuf.h"

#include <sys/stat.h>
#include <utime.h>

#include "qel/image/qel-thumbnail.h"
#include "qel/qel-md5.h"
#include "support/support.h"

namespace {

using Image = glue::Ref<GdkPixbuf>;

Image filled(int width, int height, guint32 rgba, bool alpha = false) {
  auto image = glue::adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, width, height));
  gdk_pixbuf_fill(image.get(), rgba);
  return image;
}

// Packs the colour as red, green, blue, alpha, the order gdk_pixbuf_fill() takes, with full alpha
// for pictures that have none. Rows may be padded, so the rowstride has to be used.
guint32 pixel(const Image& image, int x, int y) {
  const int channels = gdk_pixbuf_get_n_channels(image.get());
  const guchar* at =
      gdk_pixbuf_get_pixels(image.get()) + y * gdk_pixbuf_get_rowstride(image.get()) + x * channels;
  return guint32{at[0]} << 24 | at[1] << 16 | at[2] << 8 | (channels == 4 ? at[3] : 0xff);
}

std::string size(const Image& image) {
  return image ? glue::format("%dx%d", gdk_pixbuf_get_width(image.get()), gdk_pixbuf_get_height(image.get()))
               : "none";
}

std::string save(const char* name, const Image& image) {
  EXPECT_TRUE(gdk_pixbuf_save(image.get(), name, "png", nullptr, nullptr));
  return test::path(name);
}

TEST(Pixbuf, EffectsChangeEveryPixelOfACopy) {
  const Image source = filled(3, 2, 0x00c8dcff);
  // The first field is the pixel value, so this is full red, full green and half blue: 0xdc, or
  // 220, turns into 110, or 0x6e.
  const GdkColor colour{0, 65535, 65535, 32768};
  EXPECT_EQ(pixel(qel_gdk_pixbuf_colorize(source.get(), &colour), 2, 1), 0x00c86eff);
  EXPECT_EQ(pixel(qel_gdk_pixbuf_spotlight(source.get()), 2, 1) & 0xff, 0xffu);
  // Half of 255 is 127, or 0x7f. The next line halves an alpha that is already there, from 0x80 to
  // 0x40.
  EXPECT_EQ(pixel(qel_gdk_pixbuf_lucent(source.get(), 50), 2, 1), 0x00c8dc7f);
  EXPECT_EQ(pixel(qel_gdk_pixbuf_lucent(filled(1, 1, 0x01020380, true).get(), 50), 0, 0), 0x01020340);
  EXPECT_EQ(pixel(source, 2, 1), 0x00c8dcff);
}

// A pale icon under the pointer must not fade into the white behind it.
TEST(Pixbuf, SpotlightBrightensAndKeepsTheContrast) {
  const guchar samples[] = {0, 60, 120, 180, 200, 220, 240, 250};
  const Image source = filled(std::size(samples), 1, 0, true);
  guchar* pixels = gdk_pixbuf_get_pixels(source.get());
  // Every pixel gets its own alpha, 100 + x, so a fixed or shifted alpha would show.
  for (size_t x = 0; x < std::size(samples); ++x)
    for (int channel = 0; channel < 4; ++channel)
      pixels[4 * x + channel] = channel == 3 ? 100 + x : samples[x];
  const Image lit = qel_gdk_pixbuf_spotlight(source.get());

  for (size_t x = 0; x < std::size(samples); ++x) {
    const guint32 shown = pixel(lit, x, 0);
    EXPECT_GT(shown >> 24, samples[x]) << "sample " << int{samples[x]};
    EXPECT_EQ(shown & 0xff, 100 + x) << "alpha";
    if (x == 0) continue;
    const int before = samples[x] - samples[x - 1];
    const int after = static_cast<int>(shown >> 24) - static_cast<int>(pixel(lit, x - 1, 0) >> 24);
    // Neighbouring samples may move closer by about a quarter at most: 240 and 250 have to stay at
    // least 7 apart.
    EXPECT_GE(after, before * 3 / 4) << "between " << int{samples[x - 1]} << " and " << int{samples[x]};
  }
  EXPECT_EQ(pixel(qel_gdk_pixbuf_spotlight(filled(1, 1, 0xffffffff).get()), 0, 0), 0xffffffffu);
}

TEST(Pixbuf, FrameTilesItsEdges) {
  // Only the lower right corner of the frame is 0x222222, so a corner can be told from an edge.
  // With borders of 1 and 2 the middle is 2 pixels wide, and 7 is no multiple of that, so the last
  // tile is cut.
  const Image frame = filled(5, 5, 0x111111ff, true);
  gdk_pixbuf_copy_area(filled(2, 2, 0x222222ff, true).get(), 0, 0, 2, 2, frame.get(), 3, 3);
  const Image framed = qel_gdk_pixbuf_frame(filled(7, 3, 0x999999ff).get(), frame.get(), 1, 1, 2, 2);
  // 1 + 7 + 2 by 1 + 3 + 2. The picture starts at (1, 1), so its last pixel is at (7, 3).
  EXPECT_EQ(size(framed), "10x6");
  EXPECT_EQ(pixel(framed, 7, 3), 0x999999ff);
  EXPECT_EQ(pixel(framed, 7, 5), 0x111111ff);
  EXPECT_EQ(pixel(framed, 9, 3), 0x111111ff);
  EXPECT_EQ(pixel(framed, 8, 4), 0x222222ff);
}

TEST(Pixbuf, ScalingKeepsTheAspectAndAtLeastOnePixel) {
  const Image small = filled(80, 60, 0);
  // A picture that already fits comes back as the same object, not as a copy.
  EXPECT_EQ(qel_gdk_pixbuf_scale_down(small.get(), true, 100, 100), small);
  EXPECT_EQ(size(qel_gdk_pixbuf_scale_down(filled(400, 100, 0).get(), true, 100, 100)), "100x25");
  // Dividing by 90 leaves the width far below one pixel, so it is raised to 1.
  EXPECT_EQ(size(qel_gdk_pixbuf_scale_down(filled(1, 900, 0).get(), true, 10, 10)), "1x10");
  EXPECT_EQ(size(qel_gdk_pixbuf_scale_ratio(small.get(), 160)), "160x120");
}

TEST(Pixbuf, LoadsOnlyRegularFilesAndNoLargerThanAsked) {
  save("wide.png", filled(400, 100, 0));
  test::write_file("drawing.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20"/>)");
  test::write_file("cut.png", test::read_file("wide.png").substr(0, 30));
  test::write_file("empty.png");
  ASSERT_EQ(mkfifo("fifo.png", 0600), 0);

  // Without the aspect each side is limited by itself, so 400x100 becomes 200x100. Bitmaps are not
  // enlarged, but the drawing grows from 10x20 to fill the limit.
  const std::tuple<const char*, int, bool, const char*> cases[] = {
      {"wide.png", 200, true, "200x50"},  {"wide.png", 200, false, "200x100"},
      {"wide.png", 500, true, "400x100"}, {"drawing.svg", 40, true, "20x40"},
      {"cut.png", 40, true, "none"},      {"empty.png", 40, true, "none"},
      {"fifo.png", 40, true, "none"},     {"missing.png", 40, true, "none"},
  };
  for (const auto& [name, limit, keep_aspect, expected] : cases) {
    glue::Error error;
    const Image image =
        qel_gdk_pixbuf_new_from_file_at_max_size(name, limit, limit, keep_aspect, error.out());
    EXPECT_EQ(size(image), expected) << name;
    // An error must be set exactly when there is no picture.
    EXPECT_EQ(!image, !!error) << name;
  }
}

TEST(IconThumbnail, IsCachedUntilTheFileIsTouched) {
  const std::string file = save("icon.png", filled(512, 256, 0));
  const std::string uri = test::uri(file);
  // Setting the time by hand makes the file look touched or untouched without waiting for the
  // clock.
  const auto load = [&](time_t mtime) {
    const utimbuf times{mtime, mtime};
    utime(file.c_str(), &times);
    return size(qel_thumbnail_load_or_create_for_path(file.c_str(), 128, nullptr));
  };
  // This call only looks into the cache, so it finds nothing until the thumbnail has been created.
  EXPECT_FALSE(qel_thumbnail_load_for_uri(uri.c_str(), 128, nullptr));
  EXPECT_EQ(load(1000), "128x64");
  EXPECT_THAT(test::list_folder(test::home(".thumbnails/normal")),
              testing::ElementsAre(qel_str_get_md5_str(uri.c_str()) + ".png"));
  EXPECT_TRUE(qel_thumbnail_load_for_uri(uri.c_str(), 128, nullptr));

  // The content is new but the time is still 1000, so the old 128x64 comes back. One second more
  // makes the cached one stale.
  save("icon.png", filled(256, 512, 0));
  EXPECT_EQ(load(1000), "128x64");
  EXPECT_EQ(load(1001), "64x128");

  test::write_file(test::home(".thumbnails/large"), "in the way");
  const test::ExpectedLog log("Failed to save generated thumbnail");
  // Failing to save is only logged, and the caller still gets the thumbnail: 256x512 fitted into
  // 64 is 32x64.
  EXPECT_EQ(size(qel_thumbnail_load_or_create_for_path(file.c_str(), 64, nullptr)), "32x64");
}

}  // namespace
