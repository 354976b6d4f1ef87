// What all renamers share: settings as properties, and the controls that are bound to them.
#pragma once

#include <initializer_list>

#include "glue/glue.h"
#include "kestrox/kestrox.h"

// The body of a setter: stores a different value, notifies and has the preview computed again.
template <typename Field, typename T>
void kestro_sbr_update_setting(gpointer renamer, const char* property, Field& field, T value) {
  if (glue::update_property(renamer, property, field, value))
    kestrox_renamer_changed(KESTROX_RENAMER(renamer));
}

GParamSpec* kestro_sbr_choice_spec(const char* name, GType enum_type, int initial = 0);
GParamSpec* kestro_sbr_offset_spec(const char* name, guint initial = 0);
GParamSpec* kestro_sbr_text_spec(const char* name, const char* initial = "");
GParamSpec* kestro_sbr_flag_spec(const char* name);

// Each control is visible, shows the property of the renamer and changes it.
GtkWidget* kestro_sbr_panel_combo(gpointer renamer, const char* property);
GtkWidget* kestro_sbr_panel_spin(gpointer renamer, const char* property);
GtkWidget* kestro_sbr_panel_entry(gpointer renamer, const char* property, bool activates_default);
GtkWidget* kestro_sbr_panel_check(gpointer renamer, const char* property, const char* label,
                                  const char* tooltip);

// A label whose mnemonic leads to the control.
GtkWidget* kestro_sbr_panel_label(const char* text, GtkWidget* control, float xalign = 0);

// Widgets side by side. `wide`, which is one of them or null, takes the spare width.
GtkWidget* kestro_sbr_panel_row(std::initializer_list<GtkWidget*> widgets, GtkWidget* wide = nullptr);

// Puts a widget into a table of qel_layout_table, over that many columns.
void kestro_sbr_panel_attach(GtkWidget* table, guint row, guint column, GtkWidget* widget, bool wide = false,
                             guint span = 1);

// Paints an entry white on red, or in the theme's colours again.
void kestro_sbr_panel_mark(GtkWidget* entry, bool valid);
