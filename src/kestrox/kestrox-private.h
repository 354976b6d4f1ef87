#pragma once

#include <glib-object.h>

// Prepares what a provider returned for its caller: no object stays floating, and each keeps the provider
// alive. Returns the list.
GList* kestrox_object_list_take_reference(GList* objects, gpointer provider);
