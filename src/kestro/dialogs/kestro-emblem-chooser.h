// The icon theme's emblems as check buttons, active for those that the file carries. Property "file".
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_EMBLEM_CHOOSER (kestro_emblem_chooser_get_type())
GLUE_DECLARE_TYPE(KestroEmblemChooser, kestro_emblem_chooser, KESTRO, EMBLEM_CHOOSER)

GtkWidget* kestro_emblem_chooser_new();
