// Thumbnails of image files that serve as icons, cached in the user's shared ".thumbnails" folder.
#pragma once

#include "glue/ref.h"

constexpr int QEL_THUMBNAIL_SIZE_NORMAL = 128;
constexpr int QEL_THUMBNAIL_SIZE_LARGE = 256;

// The cached thumbnail, however old it is.
glue::Ref<GdkPixbuf> qel_thumbnail_load_for_uri(const char* uri, int size, GError** error);

// The cached thumbnail if it is current; else one made now, and stored if possible.
glue::Ref<GdkPixbuf> qel_thumbnail_load_or_create_for_path(const char* filename, int size, GError** error);
