// Shows and edits the properties of one file, follows its changes and goes with it. A KestroAbstractDialog.
//
// Property "file". Action signal "reload" (F5, Control+R).
#pragma once

#include "kestro/model/kestro-file.h"

#define KESTRO_TYPE_PROPERTIES_DIALOG (kestro_properties_dialog_get_type())
GLUE_DECLARE_TYPE(KestroPropertiesDialog, kestro_properties_dialog, KESTRO, PROPERTIES_DIALOG)

// The dialog destroys itself when closed.
GtkWidget* kestro_properties_dialog_new();

// The file may be null.
KestroFile* kestro_properties_dialog_get_file(KestroPropertiesDialog* dialog);
void kestro_properties_dialog_set_file(KestroPropertiesDialog* dialog, KestroFile* file);

// Shows a new dialog that is transient for the widget's window and destroyed with it.
void kestro_show_properties_dialog(GtkWidget* parent, KestroFile* file);
