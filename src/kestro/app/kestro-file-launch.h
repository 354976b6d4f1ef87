// Opening a file the way a double click does. It may open windows, so it lives above the file model.
#pragma once

#include "kestro/model/kestro-file.h"

// Shows a folder in a new window. Any other file is run or handed to its default application; without one
// the "Open With" dialog appears, which counts as success. `parent` is a widget, a screen or null.
[[nodiscard]] bool kestro_file_launch(KestroFile* file, gpointer parent, GError** error);
