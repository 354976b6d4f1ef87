/*
 * Makes the test images and wraps the thumbnail factory for tests that work on files. encode_image
 * supplies the bytes to write to disk, generate and lookup pass the named file to a factory
 * created for that one call, and size_of turns the result into text that a failed comparison can
 * print.
 */
#pragma once

#include "kestro-vfs/thumbnails/kestro-vfs-thumb-factory.h"
#include "support/vfs.h"

namespace test {

// A blue image file whose top left quarter is red.
inline std::string encode_image(int width, int height, const char* format) {
  const auto image = glue::adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height));
  gdk_pixbuf_fill(image.get(), 0x0000FFFF);
  // A subpixbuf shares the pixels of its parent, so filling it paints into image itself. The
  // halves round down: for 5x5 the red part is 2x2.
  gdk_pixbuf_fill(glue::adopt(gdk_pixbuf_new_subpixbuf(image.get(), 0, 0, width / 2, height / 2)).get(),
                  0xFF0000FF);
  char* data = nullptr;
  gsize length = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(image.get(), &data, &length, format, nullptr, nullptr));
  // Encoded images can contain zero bytes, so the string needs the length.
  return {glue::own(data).get(), length};
}

inline std::string size_of(const glue::Ref<GdkPixbuf>& image) {
  return image ? glue::format("%dx%d", gdk_pixbuf_get_width(image.get()), gdk_pixbuf_get_height(image.get()))
               : "none";
}

inline glue::Ref<GdkPixbuf> load_image(const std::string& file_name) {
  return glue::adopt(gdk_pixbuf_new_from_file(file_name.c_str(), nullptr));
}

class ThumbnailTest : public VfsTest {
 protected:
  static glue::Ref<KestroVfsThumbFactory> factory(int width = 160, int height = 120) {
    return kestro_vfs_thumb_factory_new_for_isize(width, height, false);
  }

  static glue::Ref<GdkPixbuf> generate(const std::string& name, int width = 160, int height = 120) {
    return kestro_vfs_thumb_factory_generate_thumbnail(factory(width, height).get(), vfs_info(name).get());
  }

  // The file name of the valid thumbnail, or "".
  static std::string lookup(const std::string& name, int width = 160, int height = 120) {
    return kestro_vfs_thumb_factory_lookup_thumbnail_any(factory(width, height).get(), true,
                                                         vfs_info(name).get(), nullptr)
        .value_or("");
  }

  // The time is 123456 seconds after the epoch, so it differs from that of a file just written.
  static void touch(const std::string& name) { run({"touch", "-d", "@123456", name}); }
};

}  // namespace test
