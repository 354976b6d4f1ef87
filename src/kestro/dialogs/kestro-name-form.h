// What the create and rename dialogs have in common: an icon, a prompt, an entry and two buttons.
#pragma once

#include <gtk/gtk.h>

struct KestroNameForm {
  GtkWidget* image = nullptr;  // hidden until it is given something to show
  GtkWidget* entry = nullptr;
};

constexpr int KESTRO_DIALOG_ICON_SIZE = 48;

// Fills an empty dialog. The button with that label is the default and answers GTK_RESPONSE_OK.
KestroNameForm kestro_name_form_build(GtkDialog* dialog, const char* accept_label);

// Focuses the entry and selects its text up to the last dot, so that typing keeps the extension.
// Does nothing, and returns false, when no dot follows the first character.
bool kestro_name_form_select_stem(const KestroNameForm& form);
