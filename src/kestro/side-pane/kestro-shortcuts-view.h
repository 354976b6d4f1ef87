// The list of places and bookmarks. It emits "shortcut-activated" (KestroFile*) for a row that is opened, and
// lets the user add, reorder, rename and remove bookmarks.
#pragma once

#include "glue/type.h"

struct KestroFile;

#define KESTRO_TYPE_SHORTCUTS_VIEW (kestro_shortcuts_view_get_type())
GLUE_DECLARE_TYPE(KestroShortcutsView, kestro_shortcuts_view, KESTRO, SHORTCUTS_VIEW)

GtkWidget* kestro_shortcuts_view_new();

// Selects the folder's row, or none when it has no row or is null.
void kestro_shortcuts_view_select_by_file(KestroShortcutsView* view, KestroFile* file);
