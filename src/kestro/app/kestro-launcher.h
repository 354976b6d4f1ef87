// Opens, executes and sends the selected files, and offers the menu items for that. It is a KestroNavigator
// and a KestroComponent: give it a folder, a selection and a UI manager through their properties.
#pragma once

#include "glue/type.h"

struct KestroFile;

#define KESTRO_TYPE_LAUNCHER (kestro_launcher_get_type())
GLUE_DECLARE_TYPE(KestroLauncher, kestro_launcher, KESTRO, LAUNCHER)

// With `force_new_windows` it never emits "change-directory". New windows appear on `screen`, or on the
// widget's screen if that is null.
[[nodiscard]] glue::Ref<KestroLauncher> kestro_launcher_new(bool force_new_windows, GdkScreen* screen);

// The parent of its dialogs, or null.
void kestro_launcher_set_widget(KestroLauncher* launcher, GtkWidget* widget);

// Opens a folder in a new window, or through "change-directory" if `same_window` is set and can be obeyed.
void kestro_launcher_open_file(KestroLauncher* launcher, KestroFile* file, bool same_window);
