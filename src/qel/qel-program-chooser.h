// Browsing for a program or a script.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

// Runs a file chooser and returns the chosen file name. It starts at `program`, if that is an absolute name
// or found on the search path.
std::optional<std::string> qel_program_chooser_run(GtkWidget* parent, std::string program);
