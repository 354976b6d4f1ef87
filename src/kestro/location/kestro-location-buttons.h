// The path bar: one button for each folder from the root down to the deepest one visited on this path.
// A KestroNavigator, KestroComponent and KestroLocationBar.
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_LOCATION_BUTTONS (kestro_location_buttons_get_type())
GLUE_DECLARE_TYPE(KestroLocationButtons, kestro_location_buttons, KESTRO, LOCATION_BUTTONS)
