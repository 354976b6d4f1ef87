#include "kestro/dialogs/mivo-titled-dialog.h"

#include "glue/glue.h"
#include "kestro/dialogs/kestro-abstract-dialog.h"
#include "qel/qel-binding.h"
#include "qel/qel-layout.h"

GLUE_DEFINE_TYPE(MivoTitledDialog, mivo_titled_dialog, GTK_TYPE_DIALOG)

static void mivo_titled_dialog_class_init(MivoTitledDialogClass* klass) {
  kestro_dialog_class_close_on_control_w(GTK_DIALOG_CLASS(klass));
  glue::install_properties<MivoTitledDialog>(
      klass, {{g_param_spec_string("subtitle", nullptr, nullptr, nullptr, glue::kReadWrite),
               mivo_titled_dialog_get_subtitle, mivo_titled_dialog_set_subtitle}});
}

static void mivo_titled_dialog_init(MivoTitledDialog* self) {
  GtkWidget* heading = mivo_heading_new();
  self->state.heading = glue::sink(MIVO_HEADING(heading));
  for (const char* property : {"icon", "icon-name", "title"})
    qel_binding_new(self, property, heading, property);

  // The heading reaches the window's edges, so it goes above the standard box and its border.
  const auto content = glue::retain(gtk_dialog_get_content_area(GTK_DIALOG(self)));
  gtk_container_remove(GTK_CONTAINER(self), content.get());
  gtk_container_add(GTK_CONTAINER(self),
                    qel_layout_vbox(0, {heading, gtk_hseparator_new(), {content.get(), true}}));
}

GtkWidget* mivo_titled_dialog_new_with_buttons(const char* title, GtkWindow* parent, GtkDialogFlags flags,
                                               const char* first_button_text, ...) {
  auto* dialog = glue::create<GtkWidget>(
      MIVO_TYPE_TITLED_DIALOG, "destroy-with-parent", (flags & GTK_DIALOG_DESTROY_WITH_PARENT) != 0, "modal",
      (flags & GTK_DIALOG_MODAL) != 0, "has-separator", FALSE, "title", title, "transient-for", parent);

  va_list arguments;
  va_start(arguments, first_button_text);
  for (const char* text = first_button_text; text; text = va_arg(arguments, const char*))
    gtk_dialog_add_button(GTK_DIALOG(dialog), text, va_arg(arguments, int));
  va_end(arguments);
  return dialog;
}

const char* mivo_titled_dialog_get_subtitle(MivoTitledDialog* titled_dialog) {
  g_return_val_if_fail(MIVO_IS_TITLED_DIALOG(titled_dialog), nullptr);
  return mivo_heading_get_subtitle(titled_dialog->state.heading.get());
}

void mivo_titled_dialog_set_subtitle(MivoTitledDialog* titled_dialog, const char* subtitle) {
  g_return_if_fail(MIVO_IS_TITLED_DIALOG(titled_dialog));
  g_return_if_fail(subtitle == NULL || g_utf8_validate(subtitle, -1, NULL));
  mivo_heading_set_subtitle(titled_dialog->state.heading.get(), subtitle);
  g_object_notify(G_OBJECT(titled_dialog), "subtitle");
}
