// Small conveniences on top of GTK.
#pragma once

#include <gtk/gtk.h>

// Returns the object with a reference that is no longer floating.
gpointer qel_gtk_object_ref_sink(gpointer object);

// Activates the action of the group that has the value, or leaves all of them unchecked when none has it;
// any of them can be chosen afterwards, and the group's current value is then the value given.
void qel_gtk_radio_action_set_current_value(GtkRadioAction* action, int value);

// Destroys the object as soon as the main loop is reached again.
void qel_qel_object_destroy_later(GtkObject* object);

// Makes a widget believe that it gained or lost the focus, as an entry in a popup window needs.
void qel_widget_emit_focus_change(GtkWidget* widget, bool in);

// Keeps grabs true from then on. A menu that could not be shown holds no grab: GTK selects the first item of
// a menu even when popping it up failed because another program held the pointer, as it does when a menu bar
// or the arrow of a toolbar or of a menu tool button is worked from the keyboard, and the menu then takes the
// grab without having a window, so that every event would go to it. And a widget that leaves its window, or
// is destroyed, gives up its grab on the way, where GTK would leave it behind in the window's group.
// Installing this again changes nothing.
void qel_gtk_guard_grabs();

// Whether an absolute path loads as an image, or the default theme can show a name. Warns when not.
bool qel_icon_name_is_available(const char* icon);

// Makes a stock id of the factory stand for an image file when `icon` is an absolute path, else for a themed
// icon, by the name that the theme has.
void qel_gtk_icon_factory_add_icon(GtkIconFactory* factory, const char* stock_id, const char* icon);
