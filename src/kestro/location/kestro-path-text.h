// The meaning of the text in a path entry, apart from the widget. Texts are UTF-8; positions count bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kestro-vfs/core/kestro-vfs-path.h"

struct KestroTypedPath {
  glue::Ref<KestroVfsPath> file;    // what the whole text names, or null
  glue::Ref<KestroVfsPath> folder;  // whose entries can complete it, or null
};

// Reads a URI, an absolute name, a name that starts with "~", or a name below the home folder.
KestroTypedPath kestro_path_text_parse(const std::string& text);

// The text that leads back to the path.
std::string kestro_path_text_for_path(const KestroVfsPath* path, bool is_directory);

// What follows the last slash.
std::string_view kestro_path_text_get_name(std::string_view text);

// The longest start of whole characters that both have.
std::string_view kestro_path_text_common_prefix(std::string_view a, std::string_view b);

// Where the last component starts; slashes at the end count as part of it.
size_t kestro_path_text_find_last_component(std::string_view text);

// The text down to the folder whose name is at the position; nothing when that is the last one anyway.
std::optional<std::string> kestro_path_text_cut_after(std::string_view text, size_t position);
