// A component that shows the window's location and lets the user change it.
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_LOCATION_BAR (kestro_location_bar_get_type())
GLUE_DECLARE_TYPE(KestroLocationBar, kestro_location_bar, KESTRO, LOCATION_BAR)

struct KestroLocationBarIface {
  GTypeInterface parent;
  bool (*accept_focus)(KestroLocationBar* bar, const char* initial_text);
};

// Offers the bar the keyboard focus for typing a location, starting from the text if it is not null.
// False when the bar cannot take typed locations.
bool kestro_location_bar_accept_focus(KestroLocationBar* bar, const char* initial_text);
