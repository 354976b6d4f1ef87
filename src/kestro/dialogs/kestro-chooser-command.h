// The custom command of the "Open With" dialog: its program as text, and browsing for one.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

// The launcher command that runs exactly this program, whatever its name holds.
std::string kestro_chooser_command_for_program(const std::string& program);

// The first word of a command, without its quoting.
std::string kestro_chooser_command_get_program(const std::string& command);

// Runs a file chooser that starts at the command's program, and returns the chosen file name.
std::optional<std::string> kestro_chooser_command_browse(GtkWidget* parent, const std::string& command);
