// A widget and component that the window shows beside its view. It has the property "show-hidden".
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_SIDE_PANE (kestro_side_pane_get_type())
GLUE_DECLARE_TYPE(KestroSidePane, kestro_side_pane, KESTRO, SIDE_PANE)

struct KestroSidePaneIface {
  GTypeInterface parent;
  bool (*get_show_hidden)(KestroSidePane* pane);
  void (*set_show_hidden)(KestroSidePane* pane, bool show_hidden);
};

bool kestro_side_pane_get_show_hidden(KestroSidePane* pane);
void kestro_side_pane_set_show_hidden(KestroSidePane* pane, bool show_hidden);
