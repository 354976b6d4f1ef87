// The provider that reads the plain files of a "mime" folder: "globs", "aliases", "subclasses" and "magic".
#pragma once

#include <memory>

#include "kestro-vfs/mime/kestro-vfs-mime-provider.h"

// Null when the folder has no readable "globs"; the other files are optional.
std::unique_ptr<KestroVfsMimeProvider> kestro_vfs_mime_legacy_new(const std::string& folder);
