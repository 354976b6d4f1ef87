#include "kestro/location/kestro-location-bar.h"

#include "kestro/views/kestro-component.h"

GLUE_DEFINE_INTERFACE(KestroLocationBar, kestro_location_bar, KESTRO_TYPE_COMPONENT)

static void kestro_location_bar_default_init(KestroLocationBarIface* /*iface*/) {}

bool kestro_location_bar_accept_focus(KestroLocationBar* bar, const char* initial_text) {
  return glue::interface_of<KestroLocationBarIface>(bar, KESTRO_TYPE_LOCATION_BAR)
      ->accept_focus(bar, initial_text);
}
