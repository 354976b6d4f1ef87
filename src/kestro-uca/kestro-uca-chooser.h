// The dialog that lists the custom actions, to add, edit, delete and reorder them. It saves every change at
// once and destroys itself when closed.
#pragma once

#include "glue/type.h"

#define KESTRO_UCA_TYPE_CHOOSER (kestro_uca_chooser_get_type())
GLUE_DECLARE_TYPE(KestroUcaChooser, kestro_uca_chooser, KESTRO_UCA, CHOOSER)
