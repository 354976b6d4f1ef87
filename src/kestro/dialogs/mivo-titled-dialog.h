// A dialog below a heading that repeats the window's icon and title. Control+W closes it.
// Property "subtitle".
#pragma once

#include "glue/type.h"
#include "kestro/dialogs/mivo-heading.h"

#define MIVO_TYPE_TITLED_DIALOG (mivo_titled_dialog_get_type())
GLUE_DECLARE_TYPE(MivoTitledDialog, mivo_titled_dialog, MIVO, TITLED_DIALOG)

struct MivoTitledDialog {
  GtkDialog parent;
  struct State {
    glue::Ref<MivoHeading> heading;
  } state;
};

struct MivoTitledDialogClass {
  GtkDialogClass parent;
};

// The buttons are pairs of text and response, ended by null. The parent may be null.
GtkWidget* mivo_titled_dialog_new_with_buttons(const char* title, GtkWindow* parent, GtkDialogFlags flags,
                                               const char* first_button_text, ...);

const char* mivo_titled_dialog_get_subtitle(MivoTitledDialog* titled_dialog);
void mivo_titled_dialog_set_subtitle(MivoTitledDialog* titled_dialog, const char* subtitle);
