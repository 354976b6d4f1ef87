// The process-wide registry of providers. Main thread only.
#pragma once

#include "kestrox/kestrox-provider-module.h"

G_BEGIN_DECLS

typedef struct KestroxProviderFactory KestroxProviderFactory;
GType kestrox_provider_factory_get_type(void);
#define KESTROX_TYPE_PROVIDER_FACTORY (kestrox_provider_factory_get_type())
#define KESTROX_PROVIDER_FACTORY(object) \
  G_TYPE_CHECK_INSTANCE_CAST(object, KESTROX_TYPE_PROVIDER_FACTORY, KestroxProviderFactory)
#define KESTROX_IS_PROVIDER_FACTORY(object) G_TYPE_CHECK_INSTANCE_TYPE(object, KESTROX_TYPE_PROVIDER_FACTORY)

// Start-up names the compiled-in extensions, in provider order. They are loaded by the first request.
void kestrox_provider_factory_set_builtin_extensions(const KestroxExtension* extensions, gsize n_extensions);

// A new reference. The factory also holds one on itself until it is released at exit.
KestroxProviderFactory* kestrox_provider_factory_get_default(void);
void kestrox_provider_factory_release_default(void);

// Load an extension for the life of the process and add its providers; false when it fails to load.
gboolean kestrox_provider_factory_add_module(KestroxProviderFactory* factory, KestroxProviderModule* module);
gboolean kestrox_provider_factory_add_static_module(KestroxProviderFactory* factory,
                                                    KestroxInitializeFunc initialize,
                                                    KestroxShutdownFunc shutdown,
                                                    KestroxListTypesFunc list_types);

// The shared instance of every provider that implements the interface, each with a new reference.
GList* kestrox_provider_factory_list_providers(KestroxProviderFactory* factory, GType type);

G_END_DECLS
