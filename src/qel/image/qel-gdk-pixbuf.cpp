/*
 * Makes altered copies of pixbufs (tinted, lightened, faded, framed or scaled) and loads image
 * files, optionally bounded by a box. The pixel effects share one loop that edits a fresh copy, so
 * the source keeps its samples. Loading pushes the file through a GdkPixbufLoader in chunks, and
 * the size limit is applied from the loader's own signal before the pixels are decoded. The same
 * fitting arithmetic serves both that limit and the scaling of finished pixbufs. A file that
 * cannot be opened, read or decoded is reported through the GError, whereas a failed allocation in
 * the pixel effects or the framing ends the process.
 */
#include "qel/image/qel-gdk-pixbuf.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "glue/glue.h"
#include "libmivo4util/mivo-utils.h"
#include "qel/qel-utils.h"

namespace {

// Index of the alpha sample, and so also the number of colour samples before it: loops that stop
// here leave transparency alone.
constexpr int kAlpha = 3;

struct Size {
  int width;
  int height;
};

Size size_of(const GdkPixbuf* pixbuf) {
  return {gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)};
}

// Scales up or down until it touches the box from inside.
Size fit(Size size, Size box) {
  // The larger ratio belongs to the side that limits the scaling. 400x300 in a 100x100 box gives 4
  // and 3, so the width becomes 100 and the height 300 / 4 = 75.
  const double width_ratio = static_cast<double>(size.width) / box.width;
  const double height_ratio = static_cast<double>(size.height) / box.height;
  // A very thin image would round to nothing: 1000x1 in a 100x100 box gives a height of 0.1, which
  // is raised to 1 because a pixbuf needs positive sides.
  const auto scaled = [](int length, double ratio) {
    return std::max(1, static_cast<int>(lrint(length / ratio)));
  };
  return height_ratio > width_ratio ? Size{scaled(size.width, height_ratio), box.height}
                                    : Size{box.width, scaled(size.height, width_ratio)};
}

glue::Ref<GdkPixbuf> scale(const GdkPixbuf* source, Size size) {
  return glue::adopt(gdk_pixbuf_scale_simple(source, size.width, size.height, GDK_INTERP_BILINEAR));
}

// Takes over a fresh copy and hands the samples of each of its pixels to `change`.
template <typename Change>
glue::Ref<GdkPixbuf> change_pixels(GdkPixbuf* copy, Change change) {
  if (!copy) g_error("Failed to allocate a pixbuf");
  const auto [width, height] = size_of(copy);
  const int channels = gdk_pixbuf_get_n_channels(copy);
  for (int y = 0; y < height; ++y) {
    // Rows may be padded, so each one is found through the rowstride rather than by running on
    // from the last. The cast keeps the offset of a big image from overflowing an int.
    guchar* pixel = gdk_pixbuf_get_pixels(copy) + static_cast<size_t>(y) * gdk_pixbuf_get_rowstride(copy);
    for (int x = 0; x < width; ++x, pixel += channels) change(pixel);
  }
  return glue::adopt(copy);
}

// A stretch of the frame image along one axis, and the stretch of the result that it is repeated over.
struct Band {
  int from;
  int length;
  int to;
  int extent;
};

// Splits one axis into leading border, middle and trailing border. With borders 4 and 6, a frame
// of 20 and an inner length of 100, the middle takes 10 pixels from 4 and covers 100, and the
// trailing border goes from 14 to 104.
std::array<Band, 3> bands(int before, int after, int frame_length, int inner_length) {
  return {Band{0, before, 0, before}, Band{before, frame_length - before - after, before, inner_length},
          Band{frame_length - after, after, before + inner_length, after}};
}

// The last tile is clipped: a length of 10 over an extent of 25 copies 10, 10 and 5. A border of
// zero width has no extent either, so its loop ends before the zero step matters.
void tile(const GdkPixbuf* frame, GdkPixbuf* result, const Band& across, const Band& down) {
  for (int y = 0; y < down.extent; y += down.length)
    for (int x = 0; x < across.extent; x += across.length)
      gdk_pixbuf_copy_area(frame, across.from, down.from, std::min(across.length, across.extent - x),
                           std::min(down.length, down.extent - y), result, across.to + x, down.to + y);
}

void set_file_error(GError** error, const char* format, const char* filename) {
  // Saved first, since the calls that build the message may change errno.
  const int reason = errno;
  g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(reason), format,
              glue::take_string(g_filename_display_name(filename)).c_str(), g_strerror(reason));
}

// Reads rather than maps the file: a mapping kills the process when the file shrinks.
bool feed(GdkPixbufLoader* loader, const glue::Fd& file, const char* filename, GError** error) {
  std::vector<guchar> chunk(size_t{256} * 1024);
  while (const ssize_t count = file.read(chunk.data(), chunk.size())) {
    // A negative count also enters the loop; the error is set here, and the test below then skips
    // the write, so it is not set twice.
    if (count < 0) set_file_error(error, _("Failed to read file \"%s\": %s"), filename);
    if (count < 0 || !gdk_pixbuf_loader_write(loader, chunk.data(), count, error)) {
      // A loader must be closed before it is released. Passing null here keeps the first error.
      gdk_pixbuf_loader_close(loader, nullptr);
      return false;
    }
  }
  // Closing can still fail, for instance on a truncated image, so its result decides.
  return gdk_pixbuf_loader_close(loader, error);
}

void limit_size(GdkPixbufLoader* loader, Size size, Size box, bool keep_aspect) {
  GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
  // Scalable formats such as SVG are also enlarged to the box; other images are only ever reduced.
  const bool scalable = format && gdk_pixbuf_format_is_scalable(format);
  // Leaving here also keeps zero sides out of the ratios.
  if (size.width <= 0 || size.height <= 0) return;
  if (!scalable && size.width <= box.width && size.height <= box.height) return;
  if (keep_aspect)
    size = fit(size, box);
  else
    size = scalable ? box : Size{std::min(size.width, box.width), std::min(size.height, box.height)};
  gdk_pixbuf_loader_set_size(loader, size.width, size.height);
}

glue::Ref<GdkPixbuf> load(const char* filename, std::optional<Size> box, bool keep_aspect, GError** error) {
  qel_bind_text_domain_once();
  const glue::Fd file = mivo_open_regular_file(filename);
  if (!file) {
    set_file_error(error, _("Failed to open file \"%s\": %s"), filename);
    return nullptr;
  }

  const auto loader = glue::adopt(gdk_pixbuf_loader_new());
  if (box) {
    // The handler borrows local variables, which is sound because the signal is emitted only while
    // the loader is being fed below.
    glue::on(loader.get(), "size-prepared", [&](int width, int height) {
      limit_size(loader.get(), {width, height}, *box, keep_aspect);
    });
  }
  if (!feed(loader.get(), file, filename, error)) return nullptr;

  GdkPixbuf* image = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!image) {
    g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_FAILED,
                _("Failed to load image \"%s\": Unknown reason, probably a corrupt image file"),
                glue::take_string(g_filename_display_name(filename)).c_str());
  }
  // The loader owns its pixbuf, so the result needs a reference of its own to outlive it.
  return glue::retain(image);
}

}  // namespace

glue::Ref<GdkPixbuf> qel_gdk_pixbuf_colorize(const GdkPixbuf* src, const GdkColor* color) {
  g_return_val_if_fail(GDK_IS_PIXBUF(src), nullptr);
  // Brings 16-bit channels to 0..257, so that white (257) leaves a sample unchanged after the
  // shift: 255 * 257 >> 8 = 255. A channel of 32768 gives 128, which turns 200 into 100.
  const std::array factors{color->red / 255, color->green / 255, color->blue / 255};
  return change_pixels(gdk_pixbuf_copy(src), [&](guchar* pixel) {
    for (int i = 0; i < kAlpha; ++i) pixel[i] = (pixel[i] * factors[i]) >> 8;
  });
}

glue::Ref<GdkPixbuf> qel_gdk_pixbuf_spotlight(const GdkPixbuf* src) {
  g_return_val_if_fail(GDK_IS_PIXBUF(src), nullptr);
  return change_pixels(gdk_pixbuf_copy(src), [](guchar* pixel) {
    // A fifth of the way to white: a pale icon keeps four fifths of its contrast instead of turning white.
    for (int i = 0; i < kAlpha; ++i) pixel[i] = 255 - (255 - pixel[i]) * 4 / 5;
  });
}

glue::Ref<GdkPixbuf> qel_gdk_pixbuf_lucent(const GdkPixbuf* src, int percent) {
  g_return_val_if_fail(GDK_IS_PIXBUF(src), nullptr);
  g_return_val_if_fail(percent >= 0 && percent <= 100, nullptr);
  // Adding alpha first guarantees a fourth sample, opaque where there was none. Existing
  // transparency is scaled, not replaced: 50 percent turns 255 into 127 and leaves 0 at 0.
  return change_pixels(gdk_pixbuf_add_alpha(src, FALSE, 0, 0, 0),
                       [percent](guchar* pixel) { pixel[kAlpha] = percent * pixel[kAlpha] / 100; });
}

glue::Ref<GdkPixbuf> qel_gdk_pixbuf_frame(const GdkPixbuf* src, const GdkPixbuf* frame, int left, int top,
                                          int right, int bottom) {
  g_return_val_if_fail(GDK_IS_PIXBUF(frame), nullptr);
  g_return_val_if_fail(GDK_IS_PIXBUF(src), nullptr);
  const Size frame_size = size_of(frame);
  // The comparison is strict because the middle band must be at least one pixel long; otherwise
  // the tiling would never advance.
  g_return_val_if_fail(frame_size.width > left + right && frame_size.height > top + bottom, nullptr);

  const auto [width, height] = size_of(src);
  // The result has alpha because gdk_pixbuf_copy_area refuses to copy from a pixbuf with alpha
  // into one without.
  auto result =
      glue::adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, left + width + right, top + height + bottom));
  if (!result) g_error("Failed to allocate a pixbuf");
  gdk_pixbuf_fill(result.get(), 0xffffffff);

  const auto columns = bands(left, right, frame_size.width, width);
  const auto rows = bands(top, bottom, frame_size.height, height);
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      if (row != 1 || column != 1) tile(frame, result.get(), columns[column], rows[row]);
  gdk_pixbuf_copy_area(src, 0, 0, width, height, result.get(), left, top);
  return result;
}

bool qel_gdk_pixbuf_has_opaque_edges(const GdkPixbuf* image) {
  // Must come first: the test below assumes four samples to a pixel.
  if (!gdk_pixbuf_get_has_alpha(image)) return true;
  const int width = gdk_pixbuf_get_width(image);
  const int height = gdk_pixbuf_get_height(image);
  const auto is_opaque = [image](int x, int y) {
    return gdk_pixbuf_read_pixels(image)[y * gdk_pixbuf_get_rowstride(image) + x * 4 + 3] == 255;
  };
  for (int x = 0; x < width; ++x)
    if (!is_opaque(x, 0) || !is_opaque(x, height - 1)) return false;
  for (int y = 0; y < height; ++y)
    if (!is_opaque(0, y) || !is_opaque(width - 1, y)) return false;
  return true;
}

glue::Ref<GdkPixbuf> qel_gdk_pixbuf_scale_down(GdkPixbuf* source, bool keep_aspect, int dest_width,
                                               int dest_height) {
  g_return_val_if_fail(GDK_IS_PIXBUF(source), nullptr);
  g_return_val_if_fail(dest_width > 0, nullptr);
  g_return_val_if_fail(dest_height > 0, nullptr);
  const Size size = size_of(source);
  const Size box{dest_width, dest_height};
  // The caller may get the source itself with another reference, so changing the result could
  // change the source.
  if (size.width <= box.width && size.height <= box.height) return glue::retain(source);
  return scale(source, keep_aspect ? fit(size, box) : box);
}

glue::Ref<GdkPixbuf> qel_gdk_pixbuf_scale_ratio(GdkPixbuf* source, int dest_size) {
  g_return_val_if_fail(GDK_IS_PIXBUF(source), nullptr);
  g_return_val_if_fail(dest_size > 0, nullptr);
  // Enlarges too: 50x25 with a size of 100 becomes 100x50.
  return scale(source, fit(size_of(source), {dest_size, dest_size}));
}

glue::Ref<GdkPixbuf> qel_gdk_pixbuf_new_from_file_at_max_size(const char* filename, int max_width,
                                                              int max_height, bool keep_aspect,
                                                              GError** error) {
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  g_return_val_if_fail(filename != NULL, nullptr);
  g_return_val_if_fail(max_width > 0, nullptr);
  g_return_val_if_fail(max_height > 0, nullptr);
  return load(filename, Size{max_width, max_height}, keep_aspect, error);
}

glue::Ref<GdkPixbuf> qel_gdk_pixbuf_new_from_file(const char* filename, GError** error) {
  g_return_val_if_fail(filename != NULL, nullptr);
  // Without a box no size handler is connected, so the image keeps its natural size and the aspect
  // flag has no effect.
  return load(filename, std::nullopt, false, error);
}
