#include "kestrox/kestrox-provider-factory.h"

#include <span>

#include "glue/glue.h"

struct KestroxProviderFactory {
  GObject parent;
  struct State {
    struct Entry {
      GType type;
      glue::Ref<GObject> provider;  // made on the first request
    };
    std::vector<Entry> entries;
    bool has_builtin_extensions = false;
  } state;
};
GLUE_DEFINE_TYPE(KestroxProviderFactory, kestrox_provider_factory, G_TYPE_OBJECT)

namespace {

std::vector<KestroxExtension> builtin_extensions;
KestroxProviderFactory* own_reference = nullptr;

// The type system cannot forget a module, so those in use are never released.
GSList* modules_in_use = nullptr;

void add_builtin_extensions(KestroxProviderFactory* self) {
  if (std::exchange(self->state.has_builtin_extensions, true)) return;
  for (const auto& [initialize, shutdown, list_types] : builtin_extensions)
    kestrox_provider_factory_add_static_module(self, initialize, shutdown, list_types);
}

}  // namespace

static void kestrox_provider_factory_class_init(KestroxProviderFactoryClass*) {}

static void kestrox_provider_factory_init(KestroxProviderFactory*) {}

void kestrox_provider_factory_set_builtin_extensions(const KestroxExtension* extensions, gsize n_extensions) {
  builtin_extensions.assign(extensions, extensions + n_extensions);
}

KestroxProviderFactory* kestrox_provider_factory_get_default() {
  auto factory = glue::shared_instance<KestroxProviderFactory>(KESTROX_TYPE_PROVIDER_FACTORY);
  if (!own_reference) own_reference = glue::retain(factory.get()).release();
  return factory.release();
}

void kestrox_provider_factory_release_default() {
  glue::adopt(std::exchange(own_reference, nullptr)).reset();
}

gboolean kestrox_provider_factory_add_module(KestroxProviderFactory* factory, KestroxProviderModule* module) {
  g_return_val_if_fail(KESTROX_IS_PROVIDER_FACTORY(factory), FALSE);
  g_return_val_if_fail(KESTROX_IS_PROVIDER_MODULE(module), FALSE);
  if (!g_type_module_use(G_TYPE_MODULE(module))) return FALSE;
  modules_in_use = g_slist_prepend(modules_in_use, g_object_ref(module));

  const GType* types = nullptr;
  int n_types = 0;
  kestrox_provider_module_list_types(module, &types, &n_types);
  for (const GType type : std::span(types, n_types)) factory->state.entries.push_back({type, nullptr});
  return TRUE;
}

gboolean kestrox_provider_factory_add_static_module(KestroxProviderFactory* factory,
                                                    KestroxInitializeFunc initialize,
                                                    KestroxShutdownFunc shutdown,
                                                    KestroxListTypesFunc list_types) {
  const auto module = glue::adopt(kestrox_provider_module_new_static(initialize, shutdown, list_types));
  return kestrox_provider_factory_add_module(factory, module.get());
}

GList* kestrox_provider_factory_list_providers(KestroxProviderFactory* factory, GType type) {
  g_return_val_if_fail(KESTROX_IS_PROVIDER_FACTORY(factory), nullptr);
  add_builtin_extensions(factory);
  std::vector<glue::Ref<GObject>> providers;
  for (auto& entry : factory->state.entries) {
    if (!g_type_is_a(entry.type, type)) continue;
    if (!entry.provider) entry.provider = glue::adopt(glue::create<GObject>(entry.type));
    providers.push_back(entry.provider);
  }
  return glue::release_list(std::move(providers));
}
