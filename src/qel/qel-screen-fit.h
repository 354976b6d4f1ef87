// Keeping dialogs within the monitor that shows them, whatever the length of the names and paths in them:
// their buttons stay within reach.
#pragma once

#include <gtk/gtk.h>

// The most room that a window may take on a monitor of that size: the whole less a margin on each side, and
// on the height also room for the window manager's title bar.
GdkRectangle qel_screen_fit_room(const GdkRectangle& monitor);

// The room on the monitor of the window's transient parent, or else on the screen's first monitor.
GdkRectangle qel_screen_fit_room_for(GtkWindow* window);

// Lets the labels inside `body` wrap at any character, narrows them when the window would be wider than the
// room, and puts `body` into a scrolled window when the window would be taller. Call it once the window's
// contents, parent and screen are set.
void qel_screen_fit(GtkWindow* window, GtkWidget* body);

// The same for a message box, whose texts also become selectable.
void qel_screen_fit_message_box(GtkMessageDialog* box);
