// The extension that offers the user's own commands in the menus of files and folders, and the dialog for
// setting them up.
#pragma once

#include "glue/type.h"
#include "kestrox/kestrox.h"

#define KESTRO_UCA_TYPE_PROVIDER (kestro_uca_provider_get_type())
GLUE_DECLARE_TYPE(KestroUcaProvider, kestro_uca_provider, KESTRO_UCA, PROVIDER)

extern const KestroxExtension kestro_uca_extension;
