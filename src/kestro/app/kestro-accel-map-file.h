// The keyboard shortcuts that the user gave to actions, in "Kestro/accels.scm". Every window is a process
// of its own and all of them share the file, so each writes only the shortcuts that changed in it, into
// the file as it is at that moment.
#pragma once

#include <gdk/gdk.h>

#include <string>
#include <string_view>

#include "glue/text.h"

// The file as it holds `ours` for each accelerator path in `changed`: those of its lines are replaced, the
// others kept as they are, and the paths that it lacked are added at the end. `ours` is in the map's own
// format, one line for each path.
std::string kestro_accel_map_merge(std::string_view on_disk, std::string_view ours,
                                   const glue::StringSet& changed);

class KestroAccelMapFile {
 public:
  // Loads the user's shortcuts, or those that the system gives.
  KestroAccelMapFile();

  // Writes the shortcuts that changed since, if any; warns when that fails.
  void save();

 private:
  // The shortcut of each path that is not the one its action came with.
  using Shortcuts = glue::StringMap<std::pair<guint, GdkModifierType>>;
  static Shortcuts changed_shortcuts();

  Shortcuts loaded_;
};
