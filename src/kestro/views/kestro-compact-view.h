// The folder as columns of small icons with the text beside them.
#pragma once

#include "kestro/views/kestro-standard-view.h"

#define KESTRO_TYPE_COMPACT_VIEW (kestro_compact_view_get_type())
GLUE_DECLARE_TYPE(KestroCompactView, kestro_compact_view, KESTRO, COMPACT_VIEW)
