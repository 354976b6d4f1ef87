// The bulk renamer: a list of files with a preview of their new names, and a page of settings for each
// renamer that the extensions provide. A KestroAbstractDialog that destroys itself when closed.
//
// Properties: "current-directory" (where "Add Files" starts), "selected-files" (a KestroFileList; read-only)
// and "standalone" (has a toolbar, and stays open after a run).
#pragma once

#include "kestro/model/kestro-file.h"

#define KESTRO_TYPE_RENAMER_DIALOG (kestro_renamer_dialog_get_type())
GLUE_DECLARE_TYPE(KestroRenamerDialog, kestro_renamer_dialog, KESTRO, RENAMER_DIALOG)

// `parent` is a widget, a screen or null, and the folder may be null. With `allow_new_process`, the dialog
// opens in a new process if the user prefers that and one can be started.
void kestro_show_renamer_dialog(gpointer parent, KestroFile* current_directory, const KestroFileList& files,
                                bool standalone, bool allow_new_process);
