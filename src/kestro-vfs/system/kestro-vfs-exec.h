// From a desktop entry's command template to a running program. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "kestro-vfs/core/kestro-vfs-path.h"

// Expands the field codes %f %F %u %U %d %D %n %N %i %c %k and splits the result into arguments. The icon,
// the name and the desktop file may be null. To make a template of a program's file name, use
// kestro_vfs_command_template_quote.
[[nodiscard]] std::optional<std::vector<std::string>> kestro_vfs_exec_build_argv(
    const char* command_template, bool expand_variables, const KestroVfsPathList& paths, const char* icon,
    const char* name, const char* desktop_file, bool in_terminal, GError** error);

// Starts a program or a helper command on a screen. Null stands for the default screen, and for the working
// directory and the environment of this process. No startup notification is sent, whatever is asked.
[[nodiscard]] bool kestro_vfs_exec_spawn_on_screen(GdkScreen* screen, const char* working_directory,
                                                   const std::vector<std::string>& argv,
                                                   const std::vector<std::string>* environment,
                                                   GSpawnFlags flags, bool startup_notify, const char* icon,
                                                   GError** error);
