// Edits the user's preferences; every change takes effect at once. A MivoTitledDialog.
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_PREFERENCES_DIALOG (kestro_preferences_dialog_get_type())
GLUE_DECLARE_TYPE(KestroPreferencesDialog, kestro_preferences_dialog, KESTRO, PREFERENCES_DIALOG)

// The dialog is centred over the parent, which may be null, but outlives it. It destroys itself when closed.
GtkWidget* kestro_preferences_dialog_new(GtkWindow* parent);

// Shows a new dialog and hands it to the application.
void kestro_show_preferences_dialog(GtkWindow* parent);
