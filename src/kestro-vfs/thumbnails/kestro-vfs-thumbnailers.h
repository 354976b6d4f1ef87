// The commands that make thumbnails.
#pragma once

#include <optional>

#include "glue/text.h"

// Command templates by MIME type: known programs that are installed, overridden by the pixbuf thumbnailer
// for the formats it reads, overridden by the definitions in "thumbnailers/*.desktop".
glue::StringMap<std::string> kestro_vfs_thumbnailers_load();

// Fills in %s (the width), %h, %i (the input), %u (its URI) and %o (the output), to give a shell command.
std::optional<std::string> kestro_vfs_thumbnailers_expand(std::string_view command_template, int width,
                                                          int height, const std::string& input,
                                                          const std::string& output);
