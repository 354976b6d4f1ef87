// The program asks for many icons by legacy names that current themes no longer have. Every themed icon
// goes through here: the name itself wins when the theme has it, else its standard successor.
// A null theme is the default screen's. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <span>
#include <string>
#include <vector>

#include "glue/ref.h"

// The standard names that may stand in for a name, best first; empty for most names.
std::span<const char* const> qel_icon_name_get_fallbacks(const char* name);

// The name or the first of its fallbacks that the theme has; null when it has none of them.
const char* qel_icon_name_lookup(GtkIconTheme* theme, const char* name);

// The same, but gives back the name itself instead of null.
const char* qel_icon_name_resolve(GtkIconTheme* theme, const char* name);

// The theme's icon for the resolved name, at about that size; null when there is none.
glue::Ref<GdkPixbuf> qel_icon_name_load(GtkIconTheme* theme, const char* name, int size);

// The theme's icons of a context (null for all), in no order, and each picture once.
std::vector<std::string> qel_icon_theme_list_names(GtkIconTheme* theme, const char* context);
