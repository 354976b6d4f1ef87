/*
 * Shows the progress of a job in a dialog and carries the user's answers back to it. Setting the
 * job connects its six signals: reports move the bar and the labels, questions and errors open
 * further dialogs over this one, and the end of the job becomes an accepting response. In the
 * other direction, a negative response cancels the job. The callbacks hold a bare pointer to the
 * dialog, so the connections must be dropped before it goes, which dispose() does by setting a
 * null job.
 */
#include "kestro/app/kestro-progress-dialog.h"

#include <algorithm>
#include <array>

#include "glue/glue.h"
#include "kestro-vfs/core/kestro-vfs-info.h"
#include "kestro-vfs/jobs/kestro-vfs-job.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/model/kestro-pango-extensions.h"
#include "qel/qel-binding.h"
#include "qel/qel-icon-names.h"

struct KestroProgressDialog {
  GtkDialog parent;
  struct State {
    glue::Ref<KestroVfsJob> job;
    std::array<glue::Connection, 6> job_connections;
    // In microseconds, and counted from the creation of the dialog, not from the setting of a job.
    gint64 started = g_get_monotonic_time();
    gint64 estimated = 0;  // when the remaining time was last shown
    GtkWidget* bar = nullptr;
    GtkWidget* info_label = nullptr;
  } state;
};
GLUE_DEFINE_TYPE(KestroProgressDialog, kestro_progress_dialog, GTK_TYPE_DIALOG)

namespace {

// The clock counts microseconds, so this is 400,000.
constexpr gint64 kEstimateInterval = 400 * G_TIME_SPAN_MILLISECOND;

// The bar follows each report, but the text changes at most once per interval, so that the
// estimate stays readable. A percentage beyond the range is cut to it: 120 fills the bar.
void show_percent(KestroProgressDialog* self, double percent) {
  auto& s = self->state;
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(s.bar), std::clamp(percent / 100, 0.0, 1.0));

  const gint64 now = g_get_monotonic_time();
  if (now - s.estimated <= kEstimateInterval) return;
  s.estimated = now;
  const gint64 elapsed = (now - s.started) / G_TIME_SPAN_MILLISECOND;
  gtk_progress_bar_set_text(GTK_PROGRESS_BAR(s.bar),
                            kestro_progress_dialog_format_remaining(elapsed, percent).c_str());
}

// A question needs a visible parent, however young the job is. It waits until the window manager has put the
// dialog on the screen, which may free it: only then can the question be placed over it.
GtkWindow* shown(KestroProgressDialog* self) {
  // Showing the dialog runs the main loop, in which it may be destroyed. The weak reference
  // notices that, and the question then gets a null parent instead of a dangling one.
  const glue::Weak survivor(self);
  gtk_widget_show_now(GTK_WIDGET(self));
  return survivor ? GTK_WINDOW(self) : nullptr;
}

std::array<glue::Connection, 6> follow_job(KestroProgressDialog* self, KestroVfsJob* job) {
  // The answers to "ask" and "ask-replace" are returned through the signal, so the job waits in
  // its emission until the user has chosen. "finished" responds with GTK_RESPONSE_ACCEPT, which
  // respond() does not count as cancelling.
  return {
      glue::connect(job, "ask",
                    [self](const std::string& message, KestroVfsJobResponse choices) {
                      return kestro_dialogs_show_job_ask(shown(self), message, choices);
                    }),
      glue::connect(job, "ask-replace",
                    [self](KestroVfsInfo* source, KestroVfsInfo* existing) {
                      return kestro_dialogs_show_job_ask_replace(shown(self), source, existing);
                    }),
      glue::connect(job, "error",
                    [self](const GError* error) { kestro_dialogs_show_job_error(shown(self), error); }),
      glue::connect(job, "finished", [self] { gtk_dialog_response(GTK_DIALOG(self), GTK_RESPONSE_ACCEPT); }),
      glue::connect(
          job, "info-message",
          [self](const char* text) { gtk_label_set_text(GTK_LABEL(self->state.info_label), text); }),
      glue::connect(job, "percent", [self](double percent) { show_percent(self, percent); }),
  };
}

void respond(GtkDialog* dialog, int response) {
  // Closing the window arrives as GTK_RESPONSE_DELETE_EVENT, so it cancels just as the button
  // does. The job may be null, as a dialog can exist without one.
  constexpr std::array kCancelling{GTK_RESPONSE_NONE,   GTK_RESPONSE_REJECT, GTK_RESPONSE_DELETE_EVENT,
                                   GTK_RESPONSE_CANCEL, GTK_RESPONSE_CLOSE,  GTK_RESPONSE_NO};
  KestroVfsJob* job = KESTRO_PROGRESS_DIALOG(dialog)->state.job.get();
  if (job && std::count(kCancelling.begin(), kCancelling.end(), response)) kestro_vfs_job_cancel(job);
  if (const auto inherited = GTK_DIALOG_CLASS(kestro_progress_dialog_parent_class)->response)
    inherited(dialog, response);
}

void dispose(GObject* object) {
  // Dropping the connections keeps a job that runs on from calling into a dead dialog. On a second
  // dispose the job is already null and the setter returns at once.
  kestro_progress_dialog_set_job(KESTRO_PROGRESS_DIALOG(object), nullptr);
  G_OBJECT_CLASS(kestro_progress_dialog_parent_class)->dispose(object);
}

// For a named icon, GTK hands the window manager every size that the theme has, and the largest do not fit
// into one request to the display. One icon of the usual size stands for the name, which stays.
void realize(GtkWidget* widget) {
  constexpr int kIconSize = 48;
  GtkWindow* window = GTK_WINDOW(widget);
  // The icon has to be set before the inherited realize, which is where GTK hands the window's
  // icons to the window manager.
  if (const char* name = gtk_window_get_icon_name(window)) {
    GtkIconTheme* theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget));
    gtk_window_set_icon(window, qel_icon_name_load(theme, name, kIconSize).get());
  }
  GTK_WIDGET_CLASS(kestro_progress_dialog_parent_class)->realize(widget);
}

}  // namespace

static void kestro_progress_dialog_class_init(KestroProgressDialogClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = dispose;
  GTK_WIDGET_CLASS(klass)->realize = realize;
  GTK_DIALOG_CLASS(klass)->response = respond;
  glue::install_properties<KestroProgressDialog>(
      klass, {{g_param_spec_object("job", "job", "job", KESTRO_VFS_TYPE_JOB, glue::kReadWrite),
               kestro_progress_dialog_get_job, kestro_progress_dialog_set_job}});
}

static void kestro_progress_dialog_init(KestroProgressDialog* self) {
  auto& s = self->state;
  GtkDialog* dialog = GTK_DIALOG(self);
  gtk_dialog_add_button(dialog, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL);
  gtk_dialog_set_has_separator(dialog, FALSE);
  gtk_window_set_default_size(GTK_WINDOW(self), 350, -1);
  gtk_window_set_title(GTK_WINDOW(self), "");

  auto* image = glue::create<GtkWidget>(GTK_TYPE_IMAGE, "icon-size", GTK_ICON_SIZE_BUTTON);
  // The bindings carry the window's icon name and title into the dialog, so callers set the window
  // properties alone.
  qel_binding_new(self, "icon-name", image, "icon-name");
  auto* heading =
      glue::create<GtkWidget>(GTK_TYPE_LABEL, "xalign", 0.0, "attributes", kestro_pango_attr_list_big(),
                              "ellipsize", PANGO_ELLIPSIZE_MIDDLE);  // a title may name a file
  qel_binding_new(self, "title", heading, "label");
  // Names that differ at either end stay apart.
  s.info_label = glue::create<GtkWidget>(GTK_TYPE_LABEL, "xalign", 0.0, "ellipsize", PANGO_ELLIPSIZE_MIDDLE);
  // The blank gives the bar its height for text before the first estimate arrives.
  s.bar = glue::create<GtkWidget>(GTK_TYPE_PROGRESS_BAR, "text", " ");

  auto* table = glue::create<GtkTable>(GTK_TYPE_TABLE, "border-width", 6, "n-columns", 3, "n-rows", 3,
                                       "row-spacing", 6, "column-spacing", 5);
  constexpr GtkAttachOptions kGrow = GTK_EXPAND | GTK_FILL;
  // The icon's column does not expand, so spare width goes to the heading; the message and the bar
  // span both columns.
  gtk_table_attach(table, image, 0, 1, 0, 1, GTK_FILL, kGrow, 0, 6);
  gtk_table_attach(table, heading, 1, 2, 0, 1, kGrow, kGrow, 0, 6);
  gtk_table_attach(table, s.info_label, 0, 2, 1, 2, kGrow, GTK_FILL, 0, 0);
  gtk_table_attach(table, s.bar, 0, 2, 2, 3, kGrow, GTK_FILL, 0, 0);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(dialog)), GTK_WIDGET(table), TRUE, TRUE, 0);
  gtk_widget_show_all(GTK_WIDGET(table));
}

KestroVfsJob* kestro_progress_dialog_get_job(KestroProgressDialog* self) {
  return self->state.job.get();
}

void kestro_progress_dialog_set_job(KestroProgressDialog* self, KestroVfsJob* job) {
  auto& s = self->state;
  if (s.job == job) return;
  // Replacing the connections drops those to the old job while `job` still holds it. The early
  // return above spares the same job from being connected again.
  s.job_connections = job ? follow_job(self, job) : decltype(s.job_connections){};
  s.job = glue::retain(job);
  g_object_notify(G_OBJECT(self), "job");
}

std::string kestro_progress_dialog_format_remaining(gint64 elapsed_milliseconds, double percent) {
  const auto elapsed = static_cast<double>(elapsed_milliseconds);
  // Assumes that the rest goes on at the average speed so far. 30,000 ms at 20 percent make
  // 150,000 ms in total, so 120 seconds remain and the text says 2 minutes. Zero percent would
  // divide by zero and counts as no estimate.
  const double estimate = percent > 0 ? (elapsed * 100 / percent - elapsed) / 1000 : 0;
  // More than 100 percent gives a negative estimate, which becomes 0 and so a blank. The upper
  // bound keeps a tiny percentage from overflowing the conversion.
  const auto seconds = static_cast<unsigned long>(std::clamp<double>(estimate, 0, G_MAXUINT32));

  // Units are rounded down, and the larger one starts just above its limit: 3,600 seconds are
  // still "60 minutes", 3,601 are "1 hour", and so are 7,199.
  if (const auto hours = seconds / 3600; seconds > 3600)
    return glue::format(ngettext("(%lu hour remaining)", "(%lu hours remaining)", hours), hours);
  if (const auto minutes = seconds / 60; seconds > 60)
    return glue::format(ngettext("(%lu minute remaining)", "(%lu minutes remaining)", minutes), minutes);
  if (seconds > 0)
    return glue::format(ngettext("(%lu second remaining)", "(%lu seconds remaining)", seconds), seconds);
  return " ";
}
