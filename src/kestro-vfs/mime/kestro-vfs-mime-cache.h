// The provider that answers straight from a compiled "mime.cache" of format version 1.0.
#pragma once

#include <memory>

#include "kestro-vfs/mime/kestro-vfs-mime-provider.h"

// Maps the folder's cache. Null when it is missing, of another version, or damaged.
std::unique_ptr<KestroVfsMimeProvider> kestro_vfs_mime_cache_open_folder(const std::string& folder);

// The same for bytes that outlive the provider.
std::unique_ptr<KestroVfsMimeProvider> kestro_vfs_mime_cache_open_bytes(std::string_view bytes);
