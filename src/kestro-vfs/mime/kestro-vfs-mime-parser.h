// Reads the XML description of one MIME type.
#pragma once

#include <glib.h>

#include <optional>
#include <string>

// The comment in the language that best serves the messages locale; empty when the file has none.
[[nodiscard]] std::optional<std::string> _kestro_vfs_mime_parser_load_comment(const char* file_name,
                                                                              GError** error);
