// A text field for a path or URI that resolves what is typed to its "current-file", completes names and
// shows the file's icon. A right click on the icon emits "popup-folder-menu".
#pragma once

#include "glue/type.h"

struct KestroFile;

#define KESTRO_TYPE_PATH_ENTRY (kestro_path_entry_get_type())
GLUE_DECLARE_TYPE(KestroPathEntry, kestro_path_entry, KESTRO, PATH_ENTRY)

GtkWidget* kestro_path_entry_new();

// The file that the text resolves to, or null.
KestroFile* kestro_path_entry_get_current_file(KestroPathEntry* entry);

// Replaces the text by the file's location; null clears it.
void kestro_path_entry_set_current_file(KestroPathEntry* entry, KestroFile* file);
