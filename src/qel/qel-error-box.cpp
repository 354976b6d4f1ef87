#include "qel/qel-error-box.h"

#include "glue/glue.h"
#include "libmivo4util/mivo-i18n.h"
#include "qel/qel-screen-fit.h"

GtkWidget* qel_error_box_new(GtkWidget* parent, const std::string& summary, const GError* error) {
  GtkWidget* window = parent ? gtk_widget_get_ancestor(parent, GTK_TYPE_WINDOW) : nullptr;
  GtkWidget* box = gtk_message_dialog_new(
      window ? GTK_WINDOW(window) : nullptr, GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT,
      GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s", glue::own(g_utf8_make_valid(summary.c_str(), -1)).get());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s.",
                                           glue::own(g_utf8_make_valid(error->message, -1)).get());
  gtk_window_set_title(GTK_WINDOW(box),
                       glue::format("%s - %s", g_get_application_name(), _("Error")).c_str());
  qel_screen_fit_message_box(GTK_MESSAGE_DIALOG(box));
  return box;
}

void qel_error_box_run(GtkWidget* parent, const std::string& summary, const GError* error) {
  const auto box = glue::retain(qel_error_box_new(parent, summary, error));
  gtk_dialog_run(GTK_DIALOG(box.get()));
  gtk_widget_destroy(box.get());
}
