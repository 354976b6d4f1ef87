/*
 * Supplies the property specs and the GTK controls from which the renamers build their panels. A
 * spec made here is installed on a renamer class; a control made later for the same property name
 * is tied to it in both directions by bound. The class therefore has to have its properties before
 * an instance builds its panel. The remaining functions arrange controls in rows and tables, and
 * colour an entry whose value is not valid.
 */
#include "kestro-sbr/kestro-sbr-panel.h"

#include "qel/qel-binding.h"
#include "qel/qel-layout.h"

namespace {

// Returns the control it was given, so that a caller can create, bind and pack it in one
// expression.
GtkWidget* bound(gpointer renamer, const char* property, GtkWidget* control, const char* control_property) {
  qel_mutual_binding_new(renamer, property, control, control_property);
  gtk_widget_show(control);
  return control;
}

}  // namespace

// The initial value has to be one that the enum type has registered. The default of 0 fits the
// enums of the renamers, as their first enumerator is 0.
GParamSpec* kestro_sbr_choice_spec(const char* name, GType enum_type, int initial) {
  return g_param_spec_enum(name, nullptr, nullptr, enum_type, initial, glue::kReadWrite);
}

GParamSpec* kestro_sbr_offset_spec(const char* name, guint initial) {
  return g_param_spec_uint(name, nullptr, nullptr, 0, G_MAXUINT, initial, glue::kReadWrite);
}

GParamSpec* kestro_sbr_text_spec(const char* name, const char* initial) {
  return g_param_spec_string(name, nullptr, nullptr, initial, glue::kReadWrite);
}

GParamSpec* kestro_sbr_flag_spec(const char* name) {
  return g_param_spec_boolean(name, nullptr, nullptr, FALSE, glue::kReadWrite);
}

GtkWidget* kestro_sbr_panel_combo(gpointer renamer, const char* property) {
  // The property has to exist, because its spec supplies the enum type that decides the choices.
  // "active" is a row number, so enum values have to run 0, 1, 2 in the order of the rows.
  const GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(renamer), property);
  return bound(renamer, property, qel_layout_enum_combo(spec->value_type), "active");
}

GtkWidget* kestro_sbr_panel_spin(gpointer renamer, const char* property) {
  // The range equals that of kestro_sbr_offset_spec. The spin button counts in doubles, which hold
  // any 32-bit guint exactly.
  GtkWidget* spin = gtk_spin_button_new_with_range(0, G_MAXUINT, 1);
  // Variable arguments are not converted to the property's type, hence 1.0 for a float and 0U for
  // an unsigned integer.
  g_object_set(spin, "width-chars", 4, "xalign", 1.0, "digits", 0U, "numeric", TRUE, "snap-to-ticks", TRUE,
               "activates-default", TRUE, nullptr);
  return bound(renamer, property, spin, "value");
}

GtkWidget* kestro_sbr_panel_entry(gpointer renamer, const char* property, bool activates_default) {
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_activates_default(GTK_ENTRY(entry), activates_default);
  return bound(renamer, property, entry, "text");
}

GtkWidget* kestro_sbr_panel_check(gpointer renamer, const char* property, const char* label,
                                  const char* tooltip) {
  GtkWidget* check = gtk_check_button_new_with_mnemonic(label);
  gtk_widget_set_tooltip_text(check, tooltip);
  return bound(renamer, property, check, "active");
}

GtkWidget* kestro_sbr_panel_label(const char* text, GtkWidget* control, float xalign) {
  GtkWidget* label = qel_layout_label(text, xalign);
  qel_layout_set_label_for(label, control);
  return label;
}

GtkWidget* kestro_sbr_panel_row(std::initializer_list<GtkWidget*> widgets, GtkWidget* wide) {
  GtkWidget* row = gtk_hbox_new(FALSE, 12);
  // Only the wide widget expands. With null none does, and the spare width stays at the end of the
  // row.
  for (GtkWidget* widget : widgets) gtk_box_pack_start(GTK_BOX(row), widget, widget == wide, TRUE, 0);
  gtk_widget_show(row);
  return row;
}

void kestro_sbr_panel_attach(GtkWidget* table, guint row, guint column, GtkWidget* widget, bool wide,
                             guint span) {
  // GTK wants the edges of the cell, not its size: column 0 with a span of 2 gives the edges 0 and
  // 2, which covers columns 0 and 1.
  gtk_table_attach(GTK_TABLE(table), widget, column, column + span, row, row + 1,
                   wide ? GTK_EXPAND | GTK_FILL : GTK_FILL, GtkAttachOptions{}, 0, 0);
}

void kestro_sbr_panel_mark(GtkWidget* entry, bool valid) {
  // The panel's controls go when it is destroyed, while its settings can still be changed.
  if (!entry) return;
  GdkColor base{};
  GdkColor text{};
  gdk_color_parse("#ff6666", &base);
  gdk_color_parse("White", &text);
  // Null takes back an earlier colour, so an entry that becomes valid follows the theme again.
  // Only the normal state is changed; selected text keeps its own colours.
  gtk_widget_modify_base(entry, GTK_STATE_NORMAL, valid ? nullptr : &base);
  gtk_widget_modify_text(entry, GTK_STATE_NORMAL, valid ? nullptr : &text);
}
