// A widget and component that the window shows beside its view. It has the property "show-hidden".
#pragma once

#include "glue/type.h"
#include "kestro/views/kestro-component-support.h"

#define KESTRO_TYPE_SIDE_PANE (kestro_side_pane_get_type())
GLUE_DECLARE_TYPE(KestroSidePane, kestro_side_pane, KESTRO, SIDE_PANE)

struct KestroSidePaneIface {
  GTypeInterface parent;
  bool (*get_show_hidden)(KestroSidePane* pane);
  void (*set_show_hidden)(KestroSidePane* pane, bool show_hidden);
};

bool kestro_side_pane_get_show_hidden(KestroSidePane* pane);
void kestro_side_pane_set_show_hidden(KestroSidePane* pane, bool show_hidden);

// For implementers: their property table, and the furnishing of a pane that is a GtkScrolledWindow.
template <typename Self>
std::vector<glue::Property<Self>> kestro_side_pane_properties() {
  auto properties = kestro_component_properties<Self>();
  properties.emplace_back(
      "show-hidden", [](Self* self) { return kestro_side_pane_get_show_hidden(KESTRO_SIDE_PANE(self)); },
      [](Self* self, bool show) { kestro_side_pane_set_show_hidden(KESTRO_SIDE_PANE(self), show); });
  return properties;
}

void kestro_side_pane_set_view(KestroSidePane* pane, GtkWidget* view, GtkPolicyType horizontal_scrollbar);
