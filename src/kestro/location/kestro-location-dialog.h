// The "Open Location" dialog; it answers GTK_RESPONSE_ACCEPT for "Open".
#pragma once

#include "glue/type.h"

struct KestroFile;
struct KestroPathEntry;

#define KESTRO_TYPE_LOCATION_DIALOG (kestro_location_dialog_get_type())
GLUE_DECLARE_TYPE(KestroLocationDialog, kestro_location_dialog, KESTRO, LOCATION_DIALOG)

GtkWidget* kestro_location_dialog_new();

// The file that the typed text resolves to, or null.
KestroFile* kestro_location_dialog_get_selected_file(KestroLocationDialog* dialog);
void kestro_location_dialog_set_selected_file(KestroLocationDialog* dialog, KestroFile* file);

KestroPathEntry* kestro_location_dialog_get_entry(KestroLocationDialog* dialog);
