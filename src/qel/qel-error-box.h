// The message box for a failed operation, for code below the application's own dialogs.
#pragma once

#include <gtk/gtk.h>

#include <string>

// A modal box with a Close button, which is destroyed with the window that holds `parent` (or null).
// The summary stands as it is; the error's message follows with a full stop.
GtkWidget* qel_error_box_new(GtkWidget* parent, const std::string& summary, const GError* error);

// Shows the box until the user closes it.
void qel_error_box_run(GtkWidget* parent, const std::string& summary, const GError* error);
