#include "qel/qel-dialog-run.h"

QelDialogRun::QelDialogRun(GtkWidget* dialog, GtkWidget* parent) : dialog_(glue::retain(dialog)) {
  if (GtkWidget* window = parent ? gtk_widget_get_ancestor(parent, GTK_TYPE_WINDOW) : nullptr)
    g_object_set(dialog, "destroy-with-parent", TRUE, "transient-for", window, nullptr);
  const glue::Weak alive(dialog);
  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  if (!alive) return;
  response_ = response;
  gtk_widget_hide(dialog);
}

QelDialogRun::~QelDialogRun() {
  gtk_widget_destroy(dialog_.get());
}
