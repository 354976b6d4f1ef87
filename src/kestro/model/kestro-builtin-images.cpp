/*
 * Decodes an embedded image by passing its bytes through a GdkPixbufLoader in one piece.
 */
#include "kestro/model/kestro-builtin-images.h"

#include <span>

#include "builtin-image-data.h"  // written by data/CMakeLists.txt

glue::Ref<GdkPixbuf> kestro_builtin_image_load(KestroBuiltinImage image) {
  // In the order of the enumeration.
  constexpr std::span<const guchar> kImages[]{kAboutLogo, kFallbackIcon, kProgramIcon, kThrobber,
                                              kThumbnailFrame};

  const auto loader = glue::adopt(gdk_pixbuf_loader_new());
  gdk_pixbuf_loader_write(loader.get(), kImages[image].data(), kImages[image].size(), nullptr);
  gdk_pixbuf_loader_close(loader.get(), nullptr);
  // The loader owns the pixbuf and goes away on return, so the caller gets a reference of its own.
  return glue::retain(gdk_pixbuf_loader_get_pixbuf(loader.get()));
}
