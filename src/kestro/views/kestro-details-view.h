// The folder as a detailed list, with the columns of the shared column model. Property "fixed-columns".
#pragma once

#include "kestro/views/kestro-standard-view.h"

#define KESTRO_TYPE_DETAILS_VIEW (kestro_details_view_get_type())
GLUE_DECLARE_TYPE(KestroDetailsView, kestro_details_view, KESTRO, DETAILS_VIEW)
