// The building blocks of dialogs, so that all of them look and read alike. Results are visible.
#pragma once

#include <gtk/gtk.h>

#include <initializer_list>

// A label with a mnemonic, aligned to the start (0) or the end (1) of its cell.
GtkWidget* qel_layout_label(const char* text, float xalign = 0);
GtkWidget* qel_layout_bold_label(const char* text, float xalign = 0);

// A borderless frame with a bold title around `child`.
GtkWidget* qel_layout_section(const char* title, GtkWidget* child);

// An empty table that grows with the rows attached to it.
GtkWidget* qel_layout_table(guint column_spacing, guint row_spacing, guint border_width);

// Tells mnemonics and screen readers that the label names the widget.
void qel_layout_set_label_for(GtkWidget* label, GtkWidget* widget);

// Puts the label into the first column and the widget, which takes the spare width, into the second.
// Without a label the widget spans both.
void qel_layout_attach_row(GtkWidget* table, guint row, GtkWidget* label, GtkWidget* widget);

// A combo box of the translated nicks of an enumeration whose values count from 0.
GtkWidget* qel_layout_enum_combo(GType enum_type);

// A scrolled window with a sunken border and scroll bars as needed.
GtkWidget* qel_layout_scrolled(GtkWidget* child);

// A child of a box, which keeps the size it asks for unless it expands.
struct QelLayoutChild {
  QelLayoutChild(GtkWidget* child, bool expands = false) : widget(child), expand(expands) {}
  GtkWidget* widget;
  bool expand;
};

// A row or a column of children, which are all made visible.
GtkWidget* qel_layout_hbox(int spacing, std::initializer_list<QelLayoutChild> children,
                           guint border_width = 0);
GtkWidget* qel_layout_vbox(int spacing, std::initializer_list<QelLayoutChild> children,
                           guint border_width = 0);

// Empty space of that height.
GtkWidget* qel_layout_spacer(int height);

// The label, given the attributes.
GtkWidget* qel_layout_styled(GtkWidget* label, PangoAttrList* attributes);

// The widget, given the tooltip.
GtkWidget* qel_layout_with_tooltip(GtkWidget* widget, const char* tooltip);

// A button that shows nothing but a stock image.
GtkWidget* qel_layout_image_button(const char* stock_id, const char* tooltip);
