// Lets the user pick an icon of the theme or an image file. The accept, apply, OK and yes responses are
// sensitive only while there is an icon to get.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "glue/type.h"

#define QEL_TYPE_ICON_CHOOSER_DIALOG (qel_icon_chooser_dialog_get_type())
GLUE_DECLARE_TYPE(QelIconChooserDialog, qel_icon_chooser_dialog, QEL, ICON_CHOOSER_DIALOG)

struct QelDialogButton {
  const char* text;  // or a stock id
  int response;
};

// With a parent, the dialog is transient for it, as modal as it is, and destroyed with it.
GtkWidget* qel_icon_chooser_dialog_new(const char* title, GtkWindow* parent,
                                       std::initializer_list<QelDialogButton> buttons);

// An icon is a theme icon's name or the absolute name of an image file.
std::optional<std::string> qel_icon_chooser_dialog_get_icon(QelIconChooserDialog* icon_chooser_dialog);

// Returns whether the icon could be shown.
bool qel_icon_chooser_dialog_set_icon(QelIconChooserDialog* icon_chooser_dialog, const char* icon);
