#include "kestrox/kestrox-provider-module.h"

#include <gmodule.h>

#include "glue/glue.h"
#include "kestro-vfs/system/extra-prefix.h"

GLUE_OWNED(GModule, g_module_close);
GLUE_FLAGS(GModuleFlags);

struct KestroxProviderModule {
  GTypeModule parent;
  struct State {
    glue::Owned<GModule> library;
    KestroxExtension extension{};
    bool resident = false;
    bool is_static = false;
  } state;
};
static void plugin_init(KestroxProviderPluginIface* iface);
GLUE_DEFINE_TYPE(KestroxProviderModule, kestrox_provider_module, G_TYPE_TYPE_MODULE,
                 {KESTROX_TYPE_PROVIDER_PLUGIN, plugin_init})

namespace {

bool get_resident(KestroxProviderModule* self) {
  return self->state.resident;
}

void set_resident(KestroxProviderModule* self, bool resident) {
  auto& s = self->state;
  glue::update_property(self, "resident", s.resident, resident || (s.is_static && s.resident));
}

template <typename Function>
bool find_symbol(GModule* library, const char* name, Function& function) {
  return g_module_symbol(library, name, reinterpret_cast<gpointer*>(&function)) && function;
}

bool open_library(KestroxProviderModule* self) {
  const char* name = G_TYPE_MODULE(self)->name;
  const std::string path = extra_prefix_get_dir(EXTRA_PREFIX_KESTROXDIR) + '/' + name;
  auto library = glue::own(g_module_open(path.c_str(), G_MODULE_BIND_LAZY | G_MODULE_BIND_LOCAL));
  if (!library) {
    g_warning("Failed to load plugin `%s': %s", name, g_module_error());
    return false;
  }

  KestroxExtension extension{};
  if (!find_symbol(library.get(), "kestro_extension_shutdown", extension.shutdown) ||
      !find_symbol(library.get(), "kestro_extension_initialize", extension.initialize) ||
      !find_symbol(library.get(), "kestro_extension_list_types", extension.list_types)) {
    g_warning("Plugin `%s' lacks required symbols.", name);
    return false;
  }
  self->state.library = std::move(library);
  self->state.extension = extension;
  return true;
}

gboolean load(GTypeModule* module) {
  auto* self = KESTROX_PROVIDER_MODULE(module);
  auto& s = self->state;
  if (!s.is_static && !open_library(self)) return FALSE;
  s.extension.initialize(KESTROX_PROVIDER_PLUGIN(self));
  if (s.library && s.resident) g_module_make_resident(s.library.get());
  return TRUE;
}

void unload(GTypeModule* module) {
  auto& s = KESTROX_PROVIDER_MODULE(module)->state;
  s.extension.shutdown();
  // Compiled-in functions stay where they are, and the next load needs them.
  if (!s.is_static) s.extension = {};
  s.library.reset();
}

}  // namespace

static void plugin_init(KestroxProviderPluginIface* iface) {
  iface->get_resident = [](KestroxProviderPlugin* plugin) -> gboolean {
    return get_resident(KESTROX_PROVIDER_MODULE(plugin));
  };
  iface->set_resident = [](KestroxProviderPlugin* plugin, gboolean resident) {
    set_resident(KESTROX_PROVIDER_MODULE(plugin), resident);
  };
  iface->register_type = [](KestroxProviderPlugin* plugin, auto... arguments) {
    return g_type_module_register_type(G_TYPE_MODULE(plugin), arguments...);
  };
  iface->add_interface = [](KestroxProviderPlugin* plugin, auto... arguments) {
    g_type_module_add_interface(G_TYPE_MODULE(plugin), arguments...);
  };
  iface->register_enum = [](KestroxProviderPlugin* plugin, auto... arguments) {
    return g_type_module_register_enum(G_TYPE_MODULE(plugin), arguments...);
  };
  iface->register_flags = [](KestroxProviderPlugin* plugin, auto... arguments) {
    return g_type_module_register_flags(G_TYPE_MODULE(plugin), arguments...);
  };
}

static void kestrox_provider_module_class_init(KestroxProviderModuleClass* klass) {
  G_TYPE_MODULE_CLASS(klass)->load = load;
  G_TYPE_MODULE_CLASS(klass)->unload = unload;
  glue::install_properties<KestroxProviderModule>(klass, {{"resident", get_resident, set_resident}});
}

static void kestrox_provider_module_init(KestroxProviderModule*) {}

KestroxProviderModule* kestrox_provider_module_new(const gchar* filename) {
  g_return_val_if_fail(filename != NULL, nullptr);
  g_return_val_if_fail(*filename != '\0', nullptr);
  auto* module = glue::create<KestroxProviderModule>(KESTROX_TYPE_PROVIDER_MODULE);
  g_type_module_set_name(G_TYPE_MODULE(module), filename);
  return module;
}

KestroxProviderModule* kestrox_provider_module_new_static(KestroxInitializeFunc initialize,
                                                          KestroxShutdownFunc shutdown,
                                                          KestroxListTypesFunc list_types) {
  g_return_val_if_fail(initialize != NULL && shutdown != NULL, nullptr);
  auto* module = glue::create<KestroxProviderModule>(KESTROX_TYPE_PROVIDER_MODULE, "resident", TRUE);
  module->state.is_static = true;
  module->state.extension = {initialize, shutdown, list_types};
  return module;
}

void kestrox_provider_module_list_types(KestroxProviderModule* module, const GType** types, gint* n_types) {
  g_return_if_fail(KESTROX_IS_PROVIDER_MODULE(module));
  g_return_if_fail(module->state.extension.list_types != NULL);
  g_return_if_fail(types != NULL);
  g_return_if_fail(n_types != NULL);
  module->state.extension.list_types(types, n_types);
}
