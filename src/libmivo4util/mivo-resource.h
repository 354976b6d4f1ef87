// Where files are read from and saved to, by the XDG base-directory convention.
//
// The folders are settled on first use. Lookups are safe on any thread while nobody pushes or pops.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum MivoResourceType : int {
  MIVO_RESOURCE_DATA,
  MIVO_RESOURCE_CONFIG,
  MIVO_RESOURCE_CACHE,
  MIVO_RESOURCE_ICONS,
  MIVO_RESOURCE_THEMES,
};

// The search folders, the user's first.
std::vector<std::string> mivo_resource_dirs(MivoResourceType type);

// A name that ends in "/" finds folders, any other regular files.
std::optional<std::string> mivo_resource_lookup(MivoResourceType type, const char* filename);
std::vector<std::string> mivo_resource_lookup_all(MivoResourceType type, const char* filename);

// The relative paths that match a pattern of glob components, such as "Kestro/sendto/*.desktop".
std::vector<std::string> mivo_resource_match(MivoResourceType type, const char* pattern, bool unique);

// The same two searches in folders of the caller's choice.
std::vector<std::string> mivo_resource_lookup_all_in(const std::vector<std::string>& folders,
                                                     const char* filename);
std::vector<std::string> mivo_resource_match_in(const std::vector<std::string>& folders, const char* pattern,
                                                bool unique);

// Where the user's own copy goes. With `create`, makes the folder that will hold it, or fails.
std::optional<std::string> mivo_resource_save_location(MivoResourceType type, const char* name, bool create);

void mivo_resource_push_path(MivoResourceType type, const char* path);
void mivo_resource_pop_path(MivoResourceType type);
