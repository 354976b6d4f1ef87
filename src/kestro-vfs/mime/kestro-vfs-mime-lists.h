// "defaults.list" and "mimeinfo.cache": the files of an "applications" folder that give desktop ids to types.
#pragma once

#include <glib.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// From a type name to desktop ids, the preferred one first.
using KestroVfsMimeList = std::map<std::string, std::vector<std::string>, std::less<>>;

// The type that a name stands for, with aliases resolved.
using CanonicalName = std::function<std::string(const std::string&)>;

// The group of a "defaults.list" that gives defaults; its other groups do not.
constexpr std::string_view kKestroVfsMimeDefaultsGroup = "[Default Applications]";

// A missing file is an empty list. Only the lines of the group, such as "[Default Applications]", count
// when one is given. Types are stored under what `canonical_name`, if given, makes of them, and the ids
// listed under an alias follow those of the type's own line.
[[nodiscard]] std::optional<KestroVfsMimeList> _kestro_vfs_mime_list_read(const std::string& file_name,
                                                                          std::string_view group,
                                                                          const CanonicalName& canonical_name,
                                                                          GError** error);

// Passes the ids of each line of a "defaults.list" through `tidy`, and rewrites the file atomically when that
// changed any: a line left without ids goes, and every other line stays as it was.
[[nodiscard]] bool _kestro_vfs_mime_list_tidy(
    const std::string& file_name,
    const std::function<std::vector<std::string>(const std::vector<std::string>&)>& tidy, GError** error);

// Gives a type these desktop ids in the defaults group of a "defaults.list", atomically: its line changes or
// is added, the lines of its aliases get the same ids, and every other line stays as it was.
[[nodiscard]] bool _kestro_vfs_mime_list_set_defaults(const std::string& file_name, const std::string& type,
                                                      const std::vector<std::string>& ids,
                                                      const CanonicalName& canonical_name, GError** error);

// Whether the text would be read back from a list or a launcher as the one thing it was written as.
bool _kestro_vfs_mime_list_can_hold_type(std::string_view type);
bool _kestro_vfs_mime_list_can_hold_id(std::string_view id);
// A character that launchers of our own take into their names.
bool _kestro_vfs_mime_list_can_hold_in_id(char c);

// Has "update-desktop-database" write the folder's "mimeinfo.cache", and waits for it.
[[nodiscard]] bool _kestro_vfs_mime_list_update_cache(const std::string& folder, GError** error);
