// Shows the default application for a file's type, and offers the others in a menu. Property "file".
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_CHOOSER_BUTTON (kestro_chooser_button_get_type())
GLUE_DECLARE_TYPE(KestroChooserButton, kestro_chooser_button, KESTRO, CHOOSER_BUTTON)

GtkWidget* kestro_chooser_button_new();
