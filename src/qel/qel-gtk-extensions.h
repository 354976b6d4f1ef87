// Small conveniences on top of GTK.
#pragma once

#include <gtk/gtk.h>

// Returns the object with a reference that is no longer floating.
gpointer qel_gtk_object_ref_sink(gpointer object);

// Activates the action of the group that has the value, or deactivates all when none has it.
void qel_gtk_radio_action_set_current_value(GtkRadioAction* action, int value);

// Destroys the object as soon as the main loop is reached again.
void qel_qel_object_destroy_later(GtkObject* object);

// Makes a widget believe that it gained or lost the focus, as an entry in a popup window needs.
void qel_widget_emit_focus_change(GtkWidget* widget, bool in);

// Whether an absolute path loads as an image, or the default theme can show a name. Warns when not.
bool qel_icon_name_is_available(const char* icon);
