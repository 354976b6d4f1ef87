// Shows an image's format and size, and what its Exif data says.
#pragma once

#include "kestro-apr/kestro-apr-abstract-page.h"

#define KESTRO_APR_TYPE_IMAGE_PAGE (kestro_apr_image_page_get_type())
GLUE_DECLARE_TYPE(KestroAprImagePage, kestro_apr_image_page, KESTRO_APR, IMAGE_PAGE)
