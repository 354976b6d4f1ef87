// An extension's view of its module: it registers its types here, so that they can be unloaded with it.
//
// Property: "resident", whether the module must stay in memory.
#pragma once

#include <glib-object.h>

// Gives the functions C linkage when a C++ compiler reads this header, so C and C++ code link
// against the same names.
G_BEGIN_DECLS

typedef struct KestroxProviderPlugin KestroxProviderPlugin;
GType kestrox_provider_plugin_get_type(void);
#define KESTROX_TYPE_PROVIDER_PLUGIN (kestrox_provider_plugin_get_type())
// On a mismatch the cast only logs a warning and still yields the pointer; use the KESTROX_IS_
// macro to branch on the type.
#define KESTROX_PROVIDER_PLUGIN(object) \
  G_TYPE_CHECK_INSTANCE_CAST(object, KESTROX_TYPE_PROVIDER_PLUGIN, KestroxProviderPlugin)
// Also false for null, so the functions below need no separate null test.
#define KESTROX_IS_PROVIDER_PLUGIN(object) G_TYPE_CHECK_INSTANCE_TYPE(object, KESTROX_TYPE_PROVIDER_PLUGIN)

// The order and signatures of these slots are fixed for modules already compiled against them:
// moving one makes such a module fill in the wrong slot.
typedef struct KestroxProviderPluginIface {
  // Has to stay first, because GObject treats a pointer to this struct as a pointer to
  // GTypeInterface.
  GTypeInterface parent;

  gboolean (*get_resident)(KestroxProviderPlugin* plugin);
  void (*set_resident)(KestroxProviderPlugin* plugin, gboolean resident);
  GType (*register_type)(KestroxProviderPlugin* plugin, GType type_parent, const gchar* type_name,
                         const GTypeInfo* type_info, GTypeFlags type_flags);
  void (*add_interface)(KestroxProviderPlugin* plugin, GType instance_type, GType interface_type,
                        const GInterfaceInfo* interface_info);
  GType (*register_enum)(KestroxProviderPlugin* plugin, const gchar* name,
                         const GEnumValue* const_static_values);
  GType (*register_flags)(KestroxProviderPlugin* plugin, const gchar* name,
                          const GFlagsValue* const_static_values);
} KestroxProviderPluginIface;

gboolean kestrox_provider_plugin_get_resident(KestroxProviderPlugin* plugin);
void kestrox_provider_plugin_set_resident(KestroxProviderPlugin* plugin, gboolean resident);

// Returns G_TYPE_INVALID when an argument is refused, so test the result before creating objects
// of the type.
GType kestrox_provider_plugin_register_type(KestroxProviderPlugin* plugin, GType type_parent,
                                            const gchar* type_name, const GTypeInfo* type_info,
                                            GTypeFlags type_flags);
// The instance type has to exist already: for a new class, register it first and pass the
// resulting GType here.
void kestrox_provider_plugin_add_interface(KestroxProviderPlugin* plugin, GType instance_type,
                                           GType interface_type, const GInterfaceInfo* interface_info);
GType kestrox_provider_plugin_register_enum(KestroxProviderPlugin* plugin, const gchar* name,
                                            const GEnumValue* const_static_values);
GType kestrox_provider_plugin_register_flags(KestroxProviderPlugin* plugin, const gchar* name,
                                             const GFlagsValue* const_static_values);

G_END_DECLS
