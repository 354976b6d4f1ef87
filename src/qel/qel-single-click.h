// What the single-click modes of the icon view and the tree view have in common.
#pragma once

#include <gtk/gtk.h>

// New specifications of the properties "single-click" and "single-click-timeout".
GParamSpec* qel_single_click_spec();
GParamSpec* qel_single_click_timeout_spec();

// Shows the hand cursor or the default one. The window may be null.
void qel_single_click_show_hand(GdkWindow* window, bool hand);
