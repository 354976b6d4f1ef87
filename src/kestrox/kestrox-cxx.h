// The extension interface for C++ callers.
#pragma once

#include <vector>

#include "glue/list.h"
#include "kestrox/kestrox.h"

// The providers of an interface, in provider order:
// kestrox_providers<KestroxMenuProvider>(KESTROX_TYPE_MENU_PROVIDER).
template <typename Provider>
std::vector<glue::Ref<Provider>> kestrox_providers(GType interface_type) {
  const auto factory = glue::adopt(kestrox_provider_factory_get_default());
  return glue::adopt_list<Provider>(kestrox_provider_factory_list_providers(factory.get(), interface_type));
}
