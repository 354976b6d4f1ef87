// What the tests of the file model share.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include "kestro-vfs/system/kestro-vfs-monitor.h"
#include "kestro/model/kestro-file.h"
#include "support/vfs.h"

namespace test {

// A failed lookup is recorded but does not stop the test, and the result is then null.
inline glue::Ref<KestroFile> file(std::string_view name) {
  glue::Error error;
  auto found = kestro_file_get_for_path(vfs_path(name).get(), error.out());
  EXPECT_TRUE(found) << name << ": " << error.message();
  return found;
}

inline std::vector<std::string> names(const KestroFileList& files) {
  std::vector<std::string> result;
  for (const auto& each : files) result.emplace_back(kestro_file_get_display_name(each.get()));
  return result;
}

inline void set_modified(std::string_view name, time_t time) {
  const timespec times[]{{time, 0}, {time, 0}};
  // ASSERT leaves only this helper; the calling test goes on after a failure.
  ASSERT_EQ(utimensat(AT_FDCWD, path(name).c_str(), times, 0), 0);
}

// An image of one colour, given as 0xRRGGBBAA.
inline void write_image(std::string_view name, int width, int height, guint32 colour = 0xff0000ff) {
  const auto image = glue::adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, true, 8, width, height));
  gdk_pixbuf_fill(image.get(), colour);
  ASSERT_TRUE(gdk_pixbuf_save(image.get(), write_file(name).c_str(), "png", nullptr, nullptr));
}

// As 0xRRGGBB.
inline guint32 colour_at(const GdkPixbuf* image, int x, int y) {
  // Rows may be padded, so y steps by the rowstride, and x by 3 or 4 bytes depending on alpha.
  // Alpha is dropped: a pixel filled with 0xff0000ff reads as 0xff0000.
  const guchar* pixel = gdk_pixbuf_read_pixels(image) + y * gdk_pixbuf_get_rowstride(image) +
                        x * gdk_pixbuf_get_n_channels(image);
  return pixel[0] << 16 | pixel[1] << 8 | pixel[2];
}

// Counts the emissions of a signal.
struct Counter {
  // The handler holds the address of this object, so a Counter must stay where it was built; a
  // copy would not be counted in.
  Counter(gpointer instance, const char* signal)
      : connection(glue::connect(instance, signal, [this] { ++count; })) {}

  // Stands before the connection so that it is zero before the first signal can arrive.
  int count = 0;
  glue::Connection connection;
};

}  // namespace test
