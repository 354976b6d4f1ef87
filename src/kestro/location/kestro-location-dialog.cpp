#include "kestro/location/kestro-location-dialog.h"

#include "glue/glue.h"
#include "kestro/dialogs/kestro-abstract-dialog.h"
#include "kestro/location/kestro-path-entry.h"
#include "qel/qel-binding.h"
#include "qel/qel-layout.h"

struct KestroLocationDialog {
  KestroAbstractDialog parent;
  struct State {
    glue::Ref<KestroPathEntry> entry;
  } state;
};
GLUE_DEFINE_TYPE(KestroLocationDialog, kestro_location_dialog, KESTRO_TYPE_ABSTRACT_DIALOG)

namespace {

gboolean transform_to_presence(const GValue* file, GValue* present, gpointer /*data*/) {
  g_value_set_boolean(present, g_value_get_object(file) != nullptr);
  return TRUE;
}

}  // namespace

static void kestro_location_dialog_class_init(KestroLocationDialogClass* /*klass*/) {}

static void kestro_location_dialog_init(KestroLocationDialog* self) {
  auto* dialog = GTK_DIALOG(self);
  GtkWidget* content = gtk_dialog_get_content_area(dialog);
  gtk_box_set_spacing(GTK_BOX(content), 2);
  g_object_set(self, "border-width", 5, "has-separator", FALSE, "default-width", 350, "title",
               _("Open Location"), nullptr);
  gtk_dialog_add_button(dialog, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL);
  GtkWidget* open = gtk_dialog_add_button(dialog, GTK_STOCK_OPEN, GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(dialog, GTK_RESPONSE_ACCEPT);

  GtkWidget* entry = kestro_path_entry_new();
  self->state.entry = glue::retain(KESTRO_PATH_ENTRY(entry));
  gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
  qel_binding_new_full(entry, "current-file", open, "sensitive", transform_to_presence);
  GtkWidget* label = qel_layout_label(_("_Location:"));
  qel_layout_set_label_for(label, entry);

  auto* row = glue::create<GtkWidget>(GTK_TYPE_HBOX, "border-width", 5, "spacing", 12);
  gtk_box_pack_start(GTK_BOX(row), label, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), entry, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(content), row, TRUE, TRUE, 0);
  gtk_widget_show_all(row);
}

GtkWidget* kestro_location_dialog_new() {
  return glue::create<GtkWidget>(KESTRO_TYPE_LOCATION_DIALOG);
}

KestroFile* kestro_location_dialog_get_selected_file(KestroLocationDialog* dialog) {
  return kestro_path_entry_get_current_file(dialog->state.entry.get());
}

void kestro_location_dialog_set_selected_file(KestroLocationDialog* dialog, KestroFile* file) {
  kestro_path_entry_set_current_file(dialog->state.entry.get(), file);
}

KestroPathEntry* kestro_location_dialog_get_entry(KestroLocationDialog* dialog) {
  return dialog->state.entry.get();
}
