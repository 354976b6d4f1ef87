#include "kestro-vfs/system/extra-resource.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "glue/text.h"

#define TYPE_VALID(type) ((type) >= MIVO_RESOURCE_DATA && (type) <= MIVO_RESOURCE_THEMES)

namespace {

// Never destroyed: threads may still read it while the process exits.
std::vector<std::string>& extra_folders(MivoResourceType type) {
  static auto& folders = *new std::array<std::vector<std::string>, MIVO_RESOURCE_THEMES + 1>;
  return folders[type];
}

void push_relocated_folders() {
  constexpr struct {
    MivoResourceType type;
    ExtraPrefixDir folder;
    const char* subfolder;
  } kRelocated[] = {
      {MIVO_RESOURCE_DATA, EXTRA_PREFIX_DATADIR, nullptr},
      {MIVO_RESOURCE_CONFIG, EXTRA_PREFIX_SYSCONFDIR, "xdg"},
      {MIVO_RESOURCE_ICONS, EXTRA_PREFIX_DATADIR, "icons"},
      {MIVO_RESOURCE_THEMES, EXTRA_PREFIX_DATADIR, "themes"},
  };
  for (const auto& row : kRelocated) {
    // The user's own folder must stay ahead of the installation's.
    if (const auto own = mivo_resource_save_location(row.type, nullptr, false))
      extra_resource_push_path(row.type, *own);
    extra_resource_push_path(
        row.type, glue::take_string(
                      g_build_filename(extra_prefix_get_dir(row.folder).c_str(), row.subfolder, nullptr)));
  }
}

}  // namespace

void extra_resource_init(const char* program_name, ExtraPrefixDir base) {
  static std::once_flag once;
  std::call_once(once, [&] {
    extra_prefix_set_self_path(program_name);
    extra_prefix_init(program_name, base);
    if (extra_prefix_get_dir(EXTRA_PREFIX_PREFIXDIR) != "/usr") push_relocated_folders();
  });
}

void extra_resource_push_path(MivoResourceType type, const std::string& folder) {
  g_return_if_fail(TYPE_VALID(type));
  extra_folders(type).push_back(folder);
}

std::vector<std::string> extra_resource_dirs(MivoResourceType type) {
  g_return_val_if_fail(TYPE_VALID(type), std::vector<std::string>());
  std::vector<std::string> folders;
  for (const auto& list : {extra_folders(type), mivo_resource_dirs(type)}) {
    for (const std::string& folder : list) {
      if (std::ranges::count(folders, folder) == 0) folders.push_back(folder);
    }
  }
  return folders;
}

std::optional<std::string> extra_resource_lookup(MivoResourceType type, const std::string& name) {
  const auto found = extra_resource_lookup_all(type, name);
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::vector<std::string> extra_resource_lookup_all(MivoResourceType type, const std::string& name) {
  return mivo_resource_lookup_all_in(extra_resource_dirs(type), name.c_str());
}

std::vector<std::string> extra_resource_match(MivoResourceType type, const std::string& pattern,
                                              bool unique) {
  return mivo_resource_match_in(extra_resource_dirs(type), pattern.c_str(), unique);
}
