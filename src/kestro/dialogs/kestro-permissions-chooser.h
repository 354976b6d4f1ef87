// The page that shows a file's owner and changes its group and permissions, for folders also recursively.
//
// Properties: "file", and the read-only "mutable" (whether this user may change the file's mode).
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_PERMISSIONS_CHOOSER (kestro_permissions_chooser_get_type())
GLUE_DECLARE_TYPE(KestroPermissionsChooser, kestro_permissions_chooser, KESTRO, PERMISSIONS_CHOOSER)

GtkWidget* kestro_permissions_chooser_new();
