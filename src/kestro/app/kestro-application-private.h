// What the source files of KestroApplication share.
#pragma once

#include <optional>

#include "glue/glue.h"
#include "kestro-vfs/system/kestro-vfs-volume-manager.h"
#include "kestro/app/kestro-accel-map-file.h"
#include "kestro/app/kestro-application.h"
#include "kestro/app/kestro-volume-hooks.h"
#include "kestro/model/kestro-preferences.h"

struct KestroApplication {
  // Must stay the first member, since GObject casts rely on it.
  GObject parent;
  struct State {
    struct Toplevel {
      GtkWidget* window;
      glue::Connection destroyed;
    };

    glue::Ref<KestroPreferences> preferences;
    std::optional<KestroAccelMapFile> accel_map;
    std::vector<Toplevel> toplevels;  // oldest first
    // dispose() sets it too, so that destroying the windows does not quit a main loop.
    bool daemon = false;
    // Runs only while there is a progress dialog.
    glue::Source progress_timer;
    glue::Ref<KestroVfsVolumeManager> volume_manager;
    // Empty if the volume manager has no "device-added" signal.
    std::optional<KestroVolumeHooks> volume_hooks;
  } state;
};
