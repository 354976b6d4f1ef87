/*
 * Builds the widgets that the create and rename dialogs share and preselects the part of a name
 * that is likely to be retyped.
 */
#include "kestro/dialogs/kestro-name-form.h"

#include <cstring>

#include "glue/glue.h"
#include "qel/qel-layout.h"

KestroNameForm kestro_name_form_build(GtkDialog* dialog, const char* accept_label) {
  gtk_dialog_add_buttons(dialog, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, accept_label, GTK_RESPONSE_OK,
                         nullptr);
  gtk_dialog_set_default_response(dialog, GTK_RESPONSE_OK);
  gtk_dialog_set_has_separator(dialog, FALSE);
  gtk_window_set_default_size(GTK_WINDOW(dialog), 300, -1);

  // The image is not made visible here, unlike the entry.
  const KestroNameForm form{
      glue::create<GtkWidget>(GTK_TYPE_IMAGE, "xpad", 6, "ypad", 6),
      glue::create<GtkWidget>(GTK_TYPE_ENTRY, "activates-default", TRUE, "visible", TRUE)};
  GtkWidget* label = qel_layout_label(_("Enter the new name:"));
  qel_layout_set_label_for(label, form.entry);

  GtkWidget* table = qel_layout_table(6, 3, 6);
  // The icon spans both rows, and its column does not expand, so a wider dialog widens the entry.
  gtk_table_attach(GTK_TABLE(table), form.image, 0, 1, 0, 2, GTK_FILL, GTK_FILL, 0, 0);
  gtk_table_attach(GTK_TABLE(table), label, 1, 2, 0, 1, GTK_EXPAND | GTK_FILL, GTK_FILL, 0, 0);
  gtk_table_attach(GTK_TABLE(table), form.entry, 1, 2, 1, 2, GTK_EXPAND | GTK_FILL, GTK_FILL, 0, 0);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(dialog)), table, TRUE, TRUE, 0);
  return form;
}

bool kestro_name_form_select_stem(const KestroNameForm& form) {
  const char* text = gtk_entry_get_text(GTK_ENTRY(form.entry));
  // For "notes.old.txt" the last dot is character 9, so "notes.old" gets selected. A name such as
  // ".profile" has its only dot in front and is refused.
  const char* dot = std::strrchr(text, '.');
  if (!dot || dot == text) return false;
  gtk_widget_grab_focus(form.entry);  // first, because it selects everything
  // The entry counts characters, not bytes: in "é.txt" the dot is at byte 2 but at offset 1.
  gtk_editable_select_region(GTK_EDITABLE(form.entry), 0, g_utf8_pointer_to_offset(text, dot));
  return true;
}
