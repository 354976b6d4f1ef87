// Opening a file the way a double click does. It may open windows, so it lives above the file model.
#pragma once

#include "kestro/model/kestro-file.h"

// Shows a folder in a new window. Any other file is run or handed to its default application; without one
// the "Open With" dialog appears, which counts as success. `parent` is a widget, a screen or null.
[[nodiscard]] bool kestro_file_launch(KestroFile* file, gpointer parent, GError** error);

// Runs a program, or a launcher, with the paths as its arguments. A launcher that is not trusted runs only
// once the user has agreed to it as the question showed it, this once or from now on; a refusal is no
// failure.
[[nodiscard]] bool kestro_file_launch_program(KestroFile* file, gpointer parent,
                                              const KestroVfsPathList& arguments, GError** error);
