/*
 * Registers the side-pane interface with its property, forwards show-hidden calls to the
 * implementing type, and furnishes a scrolled pane with its view.
 */
#include "kestro/side-pane/kestro-side-pane.h"

#include "glue/glue.h"

static void kestro_side_pane_default_init(KestroSidePaneIface* iface) {
  g_object_interface_install_property(
      iface, g_param_spec_boolean("show-hidden", "show-hidden", "show-hidden", FALSE, glue::kReadWrite));
}

GType kestro_side_pane_get_type() {
  // The static local makes registration happen once, on the first call.
  static const GType type = [] {
    const GType registered = glue::register_interface<KestroSidePaneIface, kestro_side_pane_default_init>(
        "KestroSidePane", GTK_TYPE_WIDGET);
    // An implementing type must add the component interface before this one, as GObject checks
    // prerequisites when an interface is added.
    g_type_interface_add_prerequisite(registered, KESTRO_TYPE_COMPONENT);
    return registered;
  }();
  return type;
}

bool kestro_side_pane_get_show_hidden(KestroSidePane* pane) {
  return glue::interface_of<KestroSidePaneIface>(pane, KESTRO_TYPE_SIDE_PANE)->get_show_hidden(pane);
}

void kestro_side_pane_set_show_hidden(KestroSidePane* pane, bool show_hidden) {
  glue::interface_of<KestroSidePaneIface>(pane, KESTRO_TYPE_SIDE_PANE)->set_show_hidden(pane, show_hidden);
}

void kestro_side_pane_set_view(KestroSidePane* pane, GtkWidget* view, GtkPolicyType horizontal_scrollbar) {
  auto* scroller = GTK_SCROLLED_WINDOW(pane);
  // Null makes GTK create fresh adjustments.
  gtk_scrolled_window_set_hadjustment(scroller, nullptr);
  gtk_scrolled_window_set_vadjustment(scroller, nullptr);
  gtk_scrolled_window_set_shadow_type(scroller, GTK_SHADOW_IN);
  gtk_scrolled_window_set_policy(scroller, horizontal_scrollbar, GTK_POLICY_AUTOMATIC);
  // Added without a viewport, so the view must be able to scroll itself, as a GtkTreeView can.
  gtk_container_add(GTK_CONTAINER(pane), view);
  gtk_widget_show(view);
}
