// Shortcuts for GTK actions, tooltips, menus and models.
#pragma once

#include "glue/ref.h"

void kestro_gtk_action_group_set_action_sensitive(GtkActionGroup* group, const char* name, bool sensitive);
void kestro_gtk_action_set_tooltip(GtkAction* action, const char* format, ...) G_GNUC_PRINTF(2, 3);
void kestro_gtk_widget_set_tooltip(GtkWidget* widget, const char* format, ...) G_GNUC_PRINTF(2, 3);

// Makes a stock id stand for a themed icon or an absolute file name.
void kestro_gtk_icon_factory_insert_icon(GtkIconFactory* factory, const char* stock_id, const char* icon);

// A name can be far wider than the screen. Beyond this many characters a label that shows one keeps both of
// its ends and leaves out the middle, where names that share a beginning or an ending still differ.
constexpr int kKestroNameLabelChars = 48;
void kestro_gtk_label_shorten_names(GtkLabel* label);
// The same for the label of a menu item, including one that its action gives it later.
void kestro_gtk_menu_item_shorten_names(GtkWidget* item);
// A tooltip with the whole name, or none for null; it wraps where it must, even within a word.
void kestro_gtk_widget_set_name_tooltip(GtkWidget* widget, const char* name);

// Tells assistive technology which widget the label describes.
void kestro_gtk_label_set_a11y_relation(GtkLabel* label, GtkWidget* widget);

// Pops the menu up and runs a nested main loop until it closes; returns at once when it cannot be shown.
// A floating menu is released afterwards. `parent` is a widget, a screen or null.
void kestro_gtk_menu_run(GtkMenu* menu, gpointer parent, GtkMenuPositionFunc position, gpointer position_data,
                         guint button, guint32 time);

// The first action of that name in any of the groups, or null.
GtkAction* kestro_gtk_ui_manager_get_action_by_name(GtkUIManager* manager, const char* name);

// The path of the last top-level row, or null.
glue::Owned<GtkTreePath> kestro_gtk_tree_model_get_last_path(GtkTreeModel* model);

// The size in pixels of the icons in menus on the widget's screen.
int kestro_gtk_widget_get_menu_icon_size(GtkWidget* widget);
