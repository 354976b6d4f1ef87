// The folder tree: a KestroNavigator that shows the way to its current folder and selects it.
// Property "show-hidden"; the keys for deleting emit "delete-selected-files".
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_TREE_VIEW (kestro_tree_view_get_type())
GLUE_DECLARE_TYPE(KestroTreeView, kestro_tree_view, KESTRO, TREE_VIEW)

GtkWidget* kestro_tree_view_new();
