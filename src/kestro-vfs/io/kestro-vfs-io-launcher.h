// What a desktop entry contributes to its own information record.
#pragma once

#include "kestro-vfs/core/kestro-vfs-info.h"

// Takes the icon, the name and the executable flag from the launcher. One that would run while its name
// imitates another kind of file gets the type "x-kestro/suspected-malware" instead.
void kestro_vfs_io_launcher_complete_info(KestroVfsInfo* info, const char* filename);
