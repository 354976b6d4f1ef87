// The GTypeModule behind one extension, compiled in or loaded from a library.
#pragma once

#include "kestrox/kestrox-provider-plugin.h"

G_BEGIN_DECLS

// An extension's three entry points. A library exports them as kestro_extension_initialize,
// kestro_extension_shutdown and kestro_extension_list_types.
typedef void (*KestroxInitializeFunc)(KestroxProviderPlugin* plugin);
typedef void (*KestroxShutdownFunc)(void);
typedef void (*KestroxListTypesFunc)(const GType** types, gint* n_types);

typedef struct KestroxExtension {
  KestroxInitializeFunc initialize;
  KestroxShutdownFunc shutdown;
  KestroxListTypesFunc list_types;
} KestroxExtension;

typedef struct KestroxProviderModule KestroxProviderModule;
GType kestrox_provider_module_get_type(void);
#define KESTROX_TYPE_PROVIDER_MODULE (kestrox_provider_module_get_type())
#define KESTROX_PROVIDER_MODULE(object) \
  G_TYPE_CHECK_INSTANCE_CAST(object, KESTROX_TYPE_PROVIDER_MODULE, KestroxProviderModule)
#define KESTROX_IS_PROVIDER_MODULE(object) G_TYPE_CHECK_INSTANCE_TYPE(object, KESTROX_TYPE_PROVIDER_MODULE)

// For a library in the installation's extension folder; g_type_module_use loads it.
KestroxProviderModule* kestrox_provider_module_new(const gchar* filename);

// For a compiled-in extension, which is always resident.
KestroxProviderModule* kestrox_provider_module_new_static(KestroxInitializeFunc initialize,
                                                          KestroxShutdownFunc shutdown,
                                                          KestroxListTypesFunc list_types);

// The provider types of a module that is in use.
void kestrox_provider_module_list_types(KestroxProviderModule* module, const GType** types, gint* n_types);

G_END_DECLS
