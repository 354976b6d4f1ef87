// The location bar made of a path entry and a drop-down of the shortcuts.
// A KestroNavigator, KestroComponent and KestroLocationBar; Escape emits "reset".
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_LOCATION_ENTRY (kestro_location_entry_get_type())
GLUE_DECLARE_TYPE(KestroLocationEntry, kestro_location_entry, KESTRO, LOCATION_ENTRY)
