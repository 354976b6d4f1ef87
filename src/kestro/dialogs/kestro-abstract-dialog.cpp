#include "kestro/dialogs/kestro-abstract-dialog.h"

#include <gdk/gdkkeysyms.h>

#include "glue/glue.h"

GLUE_DEFINE_ABSTRACT_TYPE(KestroAbstractDialog, kestro_abstract_dialog, GTK_TYPE_DIALOG)

namespace {

void close_like_the_window_manager(GtkDialog* dialog) {
  if (!gtk_widget_get_realized(GTK_WIDGET(dialog))) return;
  const auto event = glue::own(gdk_event_new(GDK_DELETE));
  event->any.window = glue::retain(gtk_widget_get_window(GTK_WIDGET(dialog))).release();
  event->any.send_event = TRUE;
  gtk_main_do_event(event.get());
}

}  // namespace

void kestro_dialog_class_close_on_control_w(GtkDialogClass* klass) {
  klass->close = close_like_the_window_manager;
  for (const guint key : {GDK_KEY_w, GDK_KEY_W})
    gtk_binding_entry_add_signal(gtk_binding_set_by_class(klass), key, GDK_CONTROL_MASK, "close", 0);
}

static void kestro_abstract_dialog_class_init(KestroAbstractDialogClass* klass) {
  kestro_dialog_class_close_on_control_w(GTK_DIALOG_CLASS(klass));
}

static void kestro_abstract_dialog_init(KestroAbstractDialog*) {}
