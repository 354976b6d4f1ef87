// The progress bar that carries out a bulk rename, and asks whether to skip, revert or cancel when a file
// cannot be renamed.
#pragma once

#include "kestro/renamer/kestro-renamer-pair.h"

#define KESTRO_TYPE_RENAMER_PROGRESS (kestro_renamer_progress_get_type())
GLUE_DECLARE_TYPE(KestroRenamerProgress, kestro_renamer_progress, KESTRO, RENAMER_PROGRESS)

GtkWidget* kestro_renamer_progress_new();

// Renames the files in their order, in a nested main loop. Does nothing during another run.
void kestro_renamer_progress_run(KestroRenamerProgress* progress, const KestroRenamerPairList& pairs);

// Ends the run before its next file, as destroying the widget does.
void kestro_renamer_progress_cancel(KestroRenamerProgress* progress);

bool kestro_renamer_progress_running(KestroRenamerProgress* progress);
