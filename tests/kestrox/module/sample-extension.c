// A loadable extension in plain C: one provider that offers one action for the Edit menu.
#include "kestrox/kestrox.h"

// Set on initialization and handed out by address in the list of types, so it needs static
// storage.
static GType provider_type;

// Returns a new list with a new action, both of which pass to the caller.
static GList* get_actions(KestroxPreferencesProvider* provider G_GNUC_UNUSED,
                          GtkWidget* window G_GNUC_UNUSED) {
  return g_list_append(NULL, gtk_action_new("sample-action", "Sample", NULL, NULL));
}

static void preferences_init(gpointer iface, gpointer data G_GNUC_UNUSED) {
  ((KestroxPreferencesProviderIface*)iface)->get_actions = get_actions;
}

void kestro_extension_initialize(KestroxProviderPlugin* plugin) {
  const GTypeInfo type = {.class_size = sizeof(GObjectClass), .instance_size = sizeof(GObject)};
  const GInterfaceInfo filled = {.interface_init = preferences_init};
  // Leaves interface_init null, so the type claims to provide renamers but implements no method
  // for it. Callers have to cope with that.
  const GInterfaceInfo empty = {0};
  provider_type = kestrox_provider_plugin_register_type(plugin, G_TYPE_OBJECT, "SampleProvider", &type, 0);
  kestrox_provider_plugin_add_interface(plugin, provider_type, KESTROX_TYPE_PREFERENCES_PROVIDER, &filled);
  kestrox_provider_plugin_add_interface(plugin, provider_type, KESTROX_TYPE_RENAMER_PROVIDER, &empty);
}

void kestro_extension_shutdown(void) {}

#ifndef INCOMPLETE
// Left out of the build that defines INCOMPLETE, which gives a library that loads but lacks a
// required symbol.
void kestro_extension_list_types(const GType** types, gint* n_types) {
  *types = &provider_type;
  *n_types = 1;
}
#endif
