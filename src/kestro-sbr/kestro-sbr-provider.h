// The extension that supplies the six renamers of the bulk renamer.
#pragma once

#include "glue/type.h"
#include "kestrox/kestrox.h"

// A KestroxRenamerProvider. Each request makes new renamers.
#define KESTRO_SBR_TYPE_PROVIDER (kestro_sbr_provider_get_type())
GLUE_DECLARE_TYPE(KestroSbrProvider, kestro_sbr_provider, KESTRO_SBR, PROVIDER)

// The entry points, for the provider factory.
extern const KestroxExtension kestro_sbr_extension;
