// Dates, URIs and the "parent" argument of dialogs.
#pragma once

#include <gtk/gtk.h>

#include <ctime>
#include <string>
#include <string_view>

#include "kestro/model/kestro-enum-types.h"

// Time 0 is "Unknown".
std::string kestro_util_humanize_file_time(time_t time, KestroDateStyle style);

// Reads a local time such as "2024-05-17T09:30:00"; 0 when the text has another form.
time_t kestro_util_time_from_rfc3339(const std::string& text);

// Whether the text begins with a scheme and a colon.
bool kestro_util_looks_like_an_uri(std::string_view text);

// The screen for a parent that is a widget, a screen or null. `toplevel`, which may be null, receives the
// widget's window (shown at once, so that a dialog can be placed over it) or null.
GdkScreen* kestro_util_parse_parent(gpointer parent, GtkWindow** toplevel);

// Where new windows and started programs appear.
GdkScreen* kestro_gdk_screen_get_active();
