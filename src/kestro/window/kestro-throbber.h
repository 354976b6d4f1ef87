// The small busy animation; it runs while the property "animated" is set.
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_THROBBER (kestro_throbber_get_type())
GLUE_DECLARE_TYPE(KestroThrobber, kestro_throbber, KESTRO, THROBBER)

GtkWidget* kestro_throbber_new();

bool kestro_throbber_get_animated(KestroThrobber* throbber);
void kestro_throbber_set_animated(KestroThrobber* throbber, bool animated);
