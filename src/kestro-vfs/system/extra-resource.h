// Resource lookup that also searches the folders of a relocated installation, ahead of the XDG folders.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kestro-vfs/system/extra-prefix.h"
#include "libmivo4util/mivo-resource.h"

// Sets up the install folders, the executable's name and the extra search folders. Call it first thing in
// main; only the first call counts.
void extra_resource_init(const char* program_name, ExtraPrefixDir base);

void extra_resource_push_path(MivoResourceType type, const std::string& folder);

// A name that ends in "/" stands for a folder, any other for a regular file.
std::optional<std::string> extra_resource_lookup(MivoResourceType type, const std::string& name);
std::vector<std::string> extra_resource_lookup_all(MivoResourceType type, const std::string& name);

// The relative names that match a pattern of globs separated by "/".
std::vector<std::string> extra_resource_match(MivoResourceType type, const std::string& pattern, bool unique);

std::vector<std::string> extra_resource_dirs(MivoResourceType type);
