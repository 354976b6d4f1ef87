// The side pane that shows the folder tree.
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_TREE_PANE (kestro_tree_pane_get_type())
GLUE_DECLARE_TYPE(KestroTreePane, kestro_tree_pane, KESTRO, TREE_PANE)
