// The main window: one folder in one view, with menus, location bars, a side pane and a statusbar.
//
// Properties: "current-directory", "zoom-level" and, to read, "show-hidden", "ui-manager", "desktop-window".
// Action signals: "back", "reload", "toggle-sidepane", "zoom-in", "zoom-out", "zoom-reset", "go-up".
// Windows are made by kestro_application_open_window.
#pragma once

#include "glue/type.h"

struct KestroFile;

#define KESTRO_TYPE_WINDOW (kestro_window_get_type())
GLUE_DECLARE_TYPE(KestroWindow, kestro_window, KESTRO, WINDOW)

KestroFile* kestro_window_get_current_directory(KestroWindow* window);

// Every change of folder goes through here. Anything but a folder is refused with an error dialog.
void kestro_window_set_current_directory(KestroWindow* window, KestroFile* directory);
