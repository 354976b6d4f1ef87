// The icon view with a zoom level of its own, large enough for thumbnails.
#pragma once

#include "kestro/views/kestro-standard-view.h"

#define KESTRO_TYPE_THUMBNAILS_VIEW (kestro_thumbnails_view_get_type())
GLUE_DECLARE_TYPE(KestroThumbnailsView, kestro_thumbnails_view, KESTRO, THUMBNAILS_VIEW)
