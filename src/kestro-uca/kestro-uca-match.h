// Which custom actions are offered for which files.
#pragma once

#include "kestro-uca/kestro-uca-model.h"
#include "kestrox/kestrox.h"

using KestroUcaFiles = std::vector<glue::Ref<KestroxFileInfo>>;

// The rows whose conditions every one of the files meets, in model order. None if a file is in the trash.
std::vector<glue::Owned<GtkTreePath>> kestro_uca_model_match(KestroUcaModel* model,
                                                             const KestroUcaFiles& files);
