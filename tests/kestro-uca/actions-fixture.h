// The shared model of custom actions, filled by the test.
#pragma once

#include "kestro-uca/kestro-uca-model.h"
#include "libmivo4util/mivo-resource.h"
#include "support/vfs.h"

constexpr auto kAllTypes = static_cast<KestroUcaTypes>(63);

inline std::string actions_file() {
  return mivo_resource_dirs(MIVO_RESOURCE_CONFIG).front() + "/Kestro/uca.xml";
}

inline GtkTreeIter add_action(KestroUcaModel* model, KestroUcaModelItem item) {
  GtkTreeIter iter;
  kestro_uca_model_append(model, &iter);
  kestro_uca_model_update(model, &iter, std::move(item));
  return iter;
}

// The names of the actions, joined by blanks.
inline std::string action_names(KestroUcaModel* model) {
  std::vector<std::string> names;
  for (const auto& item : kestro_uca_model_get_items(model)) names.push_back(item.name);
  return glue::join(names, " ");
}

// What a new start of the program would read.
inline glue::Ref<KestroUcaModel> saved_actions() {
  return glue::adopt(glue::create<KestroUcaModel>(KESTRO_UCA_TYPE_MODEL));
}
