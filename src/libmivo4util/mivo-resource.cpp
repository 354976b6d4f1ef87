/*
 * Builds one ordered list of folders per resource type from the environment and the home folder,
 * then answers lookups, pattern matches and save requests from those lists. The lists live in a
 * single Locations object, made on first use, so later changes to the XDG variables go unnoticed.
 * Reading walks the `search` lists, which pushing and popping alter without a lock, while saving
 * uses the `initial` copy. List order is priority: the first folder is the user's and wins.
 */
#include "libmivo4util/mivo-resource.h"

#include <fnmatch.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "glue/ref.h"
#include "glue/text.h"
#include "libmivo4util/mivo-utils.h"

// The type is used directly as an array index, so this range and the size of Folders must both
// follow the last enumerator.
#define TYPE_VALID(type) ((type) >= MIVO_RESOURCE_DATA && (type) <= MIVO_RESOURCE_THEMES)

namespace {

using Paths = std::vector<std::string>;

// For each kind the search folders; the first is also where the user's files are saved.
using Folders = std::array<Paths, MIVO_RESOURCE_THEMES + 1>;

std::string child(const std::string& folder, std::string_view name) {
  return folder + (folder.ends_with('/') ? "" : "/") + std::string(name);
}

// Keeps the first of equal paths, and with it the highest priority: insert() reports false for a
// path already seen.
void remove_duplicates(Paths& paths) {
  glue::StringSet seen;
  std::erase_if(paths, [&seen](const std::string& path) { return !seen.insert(path).second; });
}

// Slashes go first, so that "/usr/share/" and "/usr/share" count as one folder. The size check
// keeps the root folder "/" from becoming empty.
void normalise(Paths& paths) {
  for (std::string& path : paths)
    while (path.size() > 1 && path.ends_with('/')) path.pop_back();
  remove_duplicates(paths);
}

std::string user_folder(const char* variable, const char* in_home) {
  const char* value = g_getenv(variable);
  // A relative value is ignored like an unset one. If the folder cannot be made it is still
  // returned, so each list keeps the user's folder in front.
  std::string folder = value && value[0] == '/' ? value : child(mivo_get_homedir(), in_home);
  if (!mivo_mkdirhier(folder.c_str(), 0700, nullptr))
    g_warning("Invalid %s directory `%s', program may behave incorrectly.", variable, folder.c_str());
  return folder;
}

Paths search_list(std::string user, const char* variable, const char* defaults, const char* last) {
  Paths paths{std::move(user)};
  const char* value = g_getenv(variable);
  // An empty variable counts as unset, and relative entries are dropped. `last` is added below
  // whatever the variable says, so that folder is always searched.
  for (std::string& path : glue::split(value && *value ? value : defaults, ":"))
    if (path.starts_with('/')) paths.push_back(std::move(path));
  paths.emplace_back(last);
  return paths;
}

Folders find_folders() {
  Folders folders;
  // Binds by position, so the names must stay in the order of MivoResourceType.
  auto& [data, config, cache, icons, themes] = folders;
  cache = {user_folder("XDG_CACHE_HOME", ".cache")};
  data = search_list(user_folder("XDG_DATA_HOME", ".local/share"), "XDG_DATA_DIRS",
                     "/usr/share:/usr/local/share:/usr/share", "/usr/share");
  config = search_list(user_folder("XDG_CONFIG_HOME", ".config"), "XDG_CONFIG_DIRS",
                       "/etc/xdg:/etc/mivo4:/etc/xdg", "/etc/xdg");

  // Icons and themes are derived from this list, so it has to be clean before they are built.
  normalise(data);
  icons = {child(data.front(), "icons"), child(mivo_get_homedir(), ".icons")};
  themes = {child(mivo_get_homedir(), ".themes")};
  // The user's data folder comes round again here. For icons that repeats the first entry, which
  // the final normalise() drops; for themes it adds a second folder after ~/.themes, which stays
  // the save folder.
  for (const std::string& folder : data) {
    icons.push_back(child(folder, "icons"));
    themes.push_back(child(folder, "themes"));
  }
  icons.insert(icons.end(), {"/usr/share/pixmaps", "/usr/local/share/pixmaps", "/usr/share/share/pixmaps"});

  for (Paths& paths : folders) normalise(paths);
  return folders;
}

// Members are initialised in declaration order, so `search` must stay above the copy made from it.
struct Locations {
  Folders search = find_folders();
  Folders initial = search;  // pushing and popping does not move the save folders
};

Locations& locations() {
  static Locations locations;
  return locations;
}

// A path that ends in "/" must be a folder, any other a regular file.
bool exists_as_named(const std::string& path) {
  return g_file_test(path.c_str(), path.ends_with('/') ? G_FILE_TEST_IS_DIR : G_FILE_TEST_IS_REGULAR);
}

void match_below(const std::string& root, const std::string& relative, std::string_view pattern,
                 Paths& matches) {
  // Also ends the search for a doubled slash: "a//b" leaves the rest "/b", which matches nothing.
  if (pattern.empty() || pattern[0] == '/') return;
  const size_t slash = pattern.find('/');
  const bool wants_folder = slash != std::string_view::npos;
  const std::string glob(pattern.substr(0, slash));
  const std::string_view rest = wants_folder ? pattern.substr(slash + 1) : "";

  const auto folder = glue::own(g_dir_open(child(root, relative).c_str(), 0, nullptr));
  // A missing or unreadable folder simply has no matches, as many search folders need not exist.
  if (!folder) return;
  Paths found;
  while (const char* name = g_dir_read_name(folder.get())) {
    // Without flags, "*" also matches names that begin with a dot.
    if (fnmatch(glob.c_str(), name, 0) != 0) continue;
    std::string path = relative + name + (wants_folder ? "/" : "");
    if (exists_as_named(child(root, path))) found.push_back(std::move(path));
  }
  std::ranges::sort(found);  // the order of a folder's entries is an accident

  for (std::string& path : found) {
    // True for the last component, and also after a trailing slash: "Kestro/" yields the folder
    // itself, slash included.
    if (rest.empty())
      matches.push_back(std::move(path));
    else
      match_below(root, path, rest, matches);
  }
}

}  // namespace

std::vector<std::string> mivo_resource_dirs(MivoResourceType type) {
  g_return_val_if_fail(TYPE_VALID(type), Paths());
  return locations().search[type];
}

// Returns the first hit, so a user's file hides system files of the same name.
std::optional<std::string> mivo_resource_lookup(MivoResourceType type, const char* filename) {
  g_return_val_if_fail(TYPE_VALID(type), std::nullopt);
  g_return_val_if_fail(filename != NULL && strlen(filename) > 0, std::nullopt);
  for (const std::string& folder : locations().search[type])
    if (std::string path = child(folder, filename); exists_as_named(path)) return path;
  return std::nullopt;
}

std::vector<std::string> mivo_resource_lookup_all(MivoResourceType type, const char* filename) {
  g_return_val_if_fail(TYPE_VALID(type), Paths());
  return mivo_resource_lookup_all_in(locations().search[type], filename);
}

// Hits keep the order of `folders`, and a folder listed twice is reported twice.
std::vector<std::string> mivo_resource_lookup_all_in(const Paths& folders, const char* filename) {
  g_return_val_if_fail(filename != NULL && strlen(filename) > 0, Paths());
  Paths paths;
  for (const std::string& folder : folders)
    if (std::string path = child(folder, filename); exists_as_named(path)) paths.push_back(std::move(path));
  return paths;
}

std::vector<std::string> mivo_resource_match(MivoResourceType type, const char* pattern, bool unique) {
  g_return_val_if_fail(TYPE_VALID(type), Paths());
  return mivo_resource_match_in(locations().search[type], pattern, unique);
}

// Results are sorted within each folder, not across folders. A relative path found in two folders
// appears twice unless `unique` is set, and then the earlier folder's place is kept.
std::vector<std::string> mivo_resource_match_in(const Paths& folders, const char* pattern, bool unique) {
  g_return_val_if_fail(pattern != NULL, Paths());
  Paths matches;
  for (const std::string& folder : folders) match_below(folder, "", pattern, matches);
  if (unique) remove_duplicates(matches);
  return matches;
}

std::optional<std::string> mivo_resource_save_location(MivoResourceType type, const char* name, bool create) {
  g_return_val_if_fail(TYPE_VALID(type), std::nullopt);
  // front() needs a non-empty list; find_folders() puts at least one folder in each, and `initial`
  // is never changed.
  const std::string& root = locations().initial[type].front();
  const bool named = name && *name;
  std::string path = named ? child(root, name) : root;
  // Everything up to the last slash: for "Kestro/a.rc" the folder made is root/Kestro/, and for
  // "Kestro/" it is that folder itself.
  const std::string folder = named ? path.substr(0, path.rfind('/') + 1) : root;
  if (create && !mivo_mkdirhier(folder.c_str(), 0700, nullptr)) return std::nullopt;
  return path;
}

// The new folder goes last, so it is searched after all others. It is taken as given, neither
// normalised nor checked for duplicates.
void mivo_resource_push_path(MivoResourceType type, const char* path) {
  g_return_if_fail(TYPE_VALID(type));
  g_return_if_fail(path != NULL);
  locations().search[type].emplace_back(path);
}

// Removes whichever folder is last, a built-in one included, so each pop must pair with an earlier
// push of the same type.
void mivo_resource_pop_path(MivoResourceType type) {
  g_return_if_fail(TYPE_VALID(type));
  if (Paths& paths = locations().search[type]; !paths.empty()) paths.pop_back();
}
