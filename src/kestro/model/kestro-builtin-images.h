// The images from data/ that are compiled into the program, so that it looks whole without being installed.
#pragma once

#include "glue/ref.h"

enum KestroBuiltinImage {
  KESTRO_BUILTIN_IMAGE_ABOUT_LOGO,
  KESTRO_BUILTIN_IMAGE_FALLBACK_ICON,
  KESTRO_BUILTIN_IMAGE_PROGRAM_ICON,
  KESTRO_BUILTIN_IMAGE_THROBBER,         // 8 by 4 frames of 16 pixels; the first is the idle one
  KESTRO_BUILTIN_IMAGE_THUMBNAIL_FRAME,  // with borders of 3 pixels left and top, 6 right and bottom
};

// Decodes a new copy.
[[nodiscard]] glue::Ref<GdkPixbuf> kestro_builtin_image_load(KestroBuiltinImage image);
