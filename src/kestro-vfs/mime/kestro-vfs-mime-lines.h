// The line format that the text files of the MIME data share.
#pragma once

#include <glib.h>

#include <algorithm>
#include <string_view>

// Visits each line that is neither blank nor a "#" comment, without its indentation and its line end.
template <typename Visit>
void _kestro_vfs_mime_for_each_line(std::string_view text, Visit visit) {
  while (!text.empty()) {
    std::string_view line = text.substr(0, text.find('\n'));
    text.remove_prefix(std::min(line.size() + 1, text.size()));
    while (!line.empty() && g_ascii_isspace(line.front())) line.remove_prefix(1);
    line = line.substr(0, line.find('\r'));
    if (!line.empty() && !line.starts_with('#')) visit(line);
  }
}
