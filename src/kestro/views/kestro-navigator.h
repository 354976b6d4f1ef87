// Anything that has a current folder and can ask whoever drives it (normally the window) for another.
//
// Property "current-directory". Signals "change-directory" (KestroFile*) and "popup-folder-menu".
#pragma once

#include "glue/type.h"

struct KestroFile;

#define KESTRO_TYPE_NAVIGATOR (kestro_navigator_get_type())
GLUE_DECLARE_TYPE(KestroNavigator, kestro_navigator, KESTRO, NAVIGATOR)

struct KestroNavigatorIface {
  GTypeInterface parent;

  KestroFile* (*get_current_directory)(KestroNavigator* navigator);
  void (*set_current_directory)(KestroNavigator* navigator, KestroFile* directory);

  // The class handler of the signal; implementers leave it empty.
  void (*change_directory)(KestroNavigator* navigator, KestroFile* directory);
};

// Null when there is none; setting null detaches.
KestroFile* kestro_navigator_get_current_directory(KestroNavigator* navigator);
void kestro_navigator_set_current_directory(KestroNavigator* navigator, KestroFile* directory);

// Asks for another folder. The navigator's own folder changes only once its driver sets it.
void kestro_navigator_change_directory(KestroNavigator* navigator, KestroFile* directory);

// Asks for the folder context menu of the window's current view.
void kestro_navigator_popup_folder_menu(KestroNavigator* navigator);
