// "Open With": picks an application or a command for a file. A KestroAbstractDialog.
//
// Properties "file" and "open". Accepting makes the choice the default for the file's type, unless the user
// declines that, and opens the file with it when "open" is set.
#pragma once

#include "kestro/model/kestro-file.h"

#define KESTRO_TYPE_CHOOSER_DIALOG (kestro_chooser_dialog_get_type())
GLUE_DECLARE_TYPE(KestroChooserDialog, kestro_chooser_dialog, KESTRO, CHOOSER_DIALOG)

// Shows a dialog that destroys itself once answered, and returns at once. `parent` is a widget, a screen or
// null.
void kestro_show_chooser_dialog(gpointer parent, KestroFile* file, bool open);

// Makes the application the default for the file's type, or tells the user why that failed.
bool kestro_chooser_set_default_application(gpointer parent, KestroFile* file,
                                            KestroVfsMimeApplication* application);
