// The abstract base of the folder views: a scrolled window around the widget that draws the rows. It owns
// the list model, the selection, the file actions with their menus, zoom, and drag and drop.
//
// Signals "start-open-location" (const char* initial text) and "delete-selected-files".
// Subclasses include kestro-standard-view-private.h.
#pragma once

#include "kestro/views/kestro-view.h"

#define KESTRO_TYPE_STANDARD_VIEW (kestro_standard_view_get_type())
GLUE_DECLARE_TYPE(KestroStandardView, kestro_standard_view, KESTRO, STANDARD_VIEW)

// Runs the context menu of the selected files, or that of the folder when nothing is selected.
void kestro_standard_view_context_menu(KestroStandardView* view, guint button, guint32 time);

// Runs the folder's context menu even when files are selected.
void kestro_standard_view_context_menu_folder(KestroStandardView* view);

// A closure with which a job selects the files it made. It goes dead with the next change of selection
// and with the next closure, so only the latest operation selects anything.
glue::Ref<GClosure> kestro_standard_view_new_files_closure(KestroStandardView* view);
