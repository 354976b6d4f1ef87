// The extension that adds a page to the properties dialog for launchers and for images.
#pragma once

#include "glue/type.h"
#include "kestrox/kestrox.h"

#define KESTRO_APR_TYPE_PROVIDER (kestro_apr_provider_get_type())
GLUE_DECLARE_TYPE(KestroAprProvider, kestro_apr_provider, KESTRO_APR, PROVIDER)

extern const KestroxExtension kestro_apr_extension;
