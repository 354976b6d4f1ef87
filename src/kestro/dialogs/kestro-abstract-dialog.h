// The base of the program's own dialogs: Control+W closes them as the window's close button does.
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_ABSTRACT_DIALOG (kestro_abstract_dialog_get_type())
GLUE_DECLARE_TYPE(KestroAbstractDialog, kestro_abstract_dialog, KESTRO, ABSTRACT_DIALOG)

struct KestroAbstractDialog {
  GtkDialog parent;
};

struct KestroAbstractDialogClass {
  GtkDialogClass parent;
};

// Gives the same key to a dialog class that has another parent.
void kestro_dialog_class_close_on_control_w(GtkDialogClass* klass);
