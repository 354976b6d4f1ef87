/*
 * Declares a GObject interface and gives callers one function for each of its slots. Each function
 * checks its arguments with GLib's precondition macros, fetches the interface table of the
 * object's class through slots() and calls the implementation found there; no state is kept here.
 * A failed check logs a critical and returns FALSE, G_TYPE_INVALID or nothing, without reaching
 * the implementation. The slots are called without a null test, so an implementing class has to
 * fill in all of them.
 */
#include "kestrox/kestrox-provider-plugin.h"

#include "glue/glue.h"

GLUE_DEFINE_INTERFACE(KestroxProviderPlugin, kestrox_provider_plugin, G_TYPE_OBJECT)

namespace {

// Call this only after the type check, since the table is looked up from the instance itself.
KestroxProviderPluginIface* slots(KestroxProviderPlugin* plugin) {
  return glue::interface_of<KestroxProviderPluginIface>(plugin, KESTROX_TYPE_PROVIDER_PLUGIN);
}

}  // namespace

static void kestrox_provider_plugin_default_init(KestroxProviderPluginIface* iface) {
  // An interface only declares a property, so an implementing class has to override "resident" and
  // handle both reading and writing.
  g_object_interface_install_property(
      iface, g_param_spec_boolean("resident", _("Resident"), _("Don't unload the plugin from memory"), FALSE,
                                  glue::kReadWrite));
}

gboolean kestrox_provider_plugin_get_resident(KestroxProviderPlugin* plugin) {
  g_return_val_if_fail(KESTROX_IS_PROVIDER_PLUGIN(plugin), FALSE);
  return slots(plugin)->get_resident(plugin);
}

void kestrox_provider_plugin_set_resident(KestroxProviderPlugin* plugin, gboolean resident) {
  g_return_if_fail(KESTROX_IS_PROVIDER_PLUGIN(plugin));
  slots(plugin)->set_resident(plugin, resident);
}

GType kestrox_provider_plugin_register_type(KestroxProviderPlugin* plugin, GType type_parent,
                                            const gchar* type_name, const GTypeInfo* type_info,
                                            GTypeFlags type_flags) {
  g_return_val_if_fail(KESTROX_IS_PROVIDER_PLUGIN(plugin), G_TYPE_INVALID);
  g_return_val_if_fail(G_TYPE_IS_DERIVABLE(type_parent), G_TYPE_INVALID);
  // The null test comes first because the second half reads the first character; an empty name is
  // refused just like null.
  g_return_val_if_fail(type_name != NULL && *type_name != '\0', G_TYPE_INVALID);
  g_return_val_if_fail(type_info != NULL, G_TYPE_INVALID);
  return slots(plugin)->register_type(plugin, type_parent, type_name, type_info, type_flags);
}

void kestrox_provider_plugin_add_interface(KestroxProviderPlugin* plugin, GType instance_type,
                                           GType interface_type, const GInterfaceInfo* interface_info) {
  g_return_if_fail(KESTROX_IS_PROVIDER_PLUGIN(plugin));
  // An ordinary class passed by mistake stops here, before the implementation sees it.
  g_return_if_fail(G_TYPE_IS_INTERFACE(interface_type));
  g_return_if_fail(interface_info != NULL);
  slots(plugin)->add_interface(plugin, instance_type, interface_type, interface_info);
}

GType kestrox_provider_plugin_register_enum(KestroxProviderPlugin* plugin, const gchar* name,
                                            const GEnumValue* const_static_values) {
  g_return_val_if_fail(KESTROX_IS_PROVIDER_PLUGIN(plugin), G_TYPE_INVALID);
  g_return_val_if_fail(name != NULL && *name != '\0', G_TYPE_INVALID);
  // Only null is caught. No length is passed on, so the array has to end with GLib's usual zeroed
  // entry.
  g_return_val_if_fail(const_static_values != NULL, G_TYPE_INVALID);
  return slots(plugin)->register_enum(plugin, name, const_static_values);
}

GType kestrox_provider_plugin_register_flags(KestroxProviderPlugin* plugin, const gchar* name,
                                             const GFlagsValue* const_static_values) {
  g_return_val_if_fail(KESTROX_IS_PROVIDER_PLUGIN(plugin), G_TYPE_INVALID);
  g_return_val_if_fail(name != NULL && *name != '\0', G_TYPE_INVALID);
  g_return_val_if_fail(const_static_values != NULL, G_TYPE_INVALID);
  return slots(plugin)->register_flags(plugin, name, const_static_values);
}
