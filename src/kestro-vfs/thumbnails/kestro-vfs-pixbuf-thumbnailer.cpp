#include "kestro-vfs/thumbnails/kestro-vfs-pixbuf-thumbnailer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "glue/glue.h"
#include "kestro-vfs/kestro-vfs.h"
#include "kestro-vfs/thumbnails/kestro-vfs-thumb-jpeg.h"
#include "qel/image/qel-gdk-pixbuf.h"

namespace {

struct Request {
  const char* command;
  const char* input;
  const char* output;
  long width;
  long height;
};

// JPEG files take the way through the factory, which adds the keys and fills the cache on the side.
bool write_jpeg_thumbnail(const Request& request) {
  kestro_vfs_init();
  const glue::Finally stop(kestro_vfs_shutdown);

  const auto path = kestro_vfs_path_new(request.input, nullptr);
  const auto info = path ? kestro_vfs_info_new_for_path(path.get(), nullptr) : nullptr;
  if (!info || strcmp(kestro_vfs_mime_info_get_name(info->mime_info.get()), "image/jpeg") != 0) return false;
  const auto factory = kestro_vfs_thumb_factory_new_for_isize(request.width, request.height, true);
  return kestro_vfs_thumb_factory_generate_thumbnail_at(factory.get(), info.get(), request.output) != nullptr;
}

bool write_png_thumbnail(const Request& request) {
  glue::Error error;
  const auto pixbuf = qel_gdk_pixbuf_new_from_file_at_max_size(request.input, request.width, request.height,
                                                               true, error.out());
  if (!pixbuf) {
    g_printerr("%s: %s.\n", request.command, error.message());
    return false;
  }
  if (gdk_pixbuf_save(pixbuf.get(), request.output, "png", error.out(), nullptr)) return true;
  g_printerr(
      "%s: Failed to write PNG thumb of size %dx%d (aim was %ldx%ld) in file %s generated from file %s: %s\n",
      request.command, gdk_pixbuf_get_width(pixbuf.get()), gdk_pixbuf_get_height(pixbuf.get()), request.width,
      request.height, request.output, request.input, error.message());
  return false;
}

// A failure may leave part of a thumbnail, or a file that was not one, which the caller would then take
// for the thumbnail. What this run wrote goes; an output that it never touched stays.
bool write_thumbnail(const Request& request) {
  struct stat before;
  const bool existed = stat(request.output, &before) == 0;
  if (write_jpeg_thumbnail(request) || write_png_thumbnail(request)) return true;
  struct stat after;
  if (stat(request.output, &after) == 0 &&
      (!existed || after.st_ino != before.st_ino || after.st_size != before.st_size ||
       after.st_mtim.tv_sec != before.st_mtim.tv_sec || after.st_mtim.tv_nsec != before.st_mtim.tv_nsec))
    unlink(request.output);
  return false;
}

}  // namespace

int ostranel_vfs_pixbuf_thumbnailer_1(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    g_printerr("Usage: %s <width> <input-file> <output-file> [<height>]\n", argv[0]);
    return EXIT_FAILURE;
  }
  const Request request{argv[0], argv[2], argv[3], strtol(argv[1], nullptr, 10),
                        strtol(argv[argc == 5 ? 4 : 1], nullptr, 10)};
  if (std::min(request.width, request.height) < 1 ||
      std::max(request.width, request.height) > KESTRO_VFS_THUMB_MAX_EDGE) {
    g_printerr("%s: Invalid size %ldx%ld.\n", request.command, request.width, request.height);
    return EXIT_FAILURE;
  }
  return write_thumbnail(request) ? EXIT_SUCCESS : EXIT_FAILURE;
}
