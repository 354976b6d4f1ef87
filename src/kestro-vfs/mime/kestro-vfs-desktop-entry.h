// What a desktop entry would run. Each function expects the entry's group "Desktop Entry" to be current.
#pragma once

#include "libmivo4util/mivo-rc.h"

// The command template, or null.
const char* _kestro_vfs_desktop_entry_get_command(const MivoRc* entry);

// The name of the program that the entry needs, if that is known not to be installed.
std::optional<std::string> _kestro_vfs_desktop_entry_find_missing_program(const MivoRc* entry);
