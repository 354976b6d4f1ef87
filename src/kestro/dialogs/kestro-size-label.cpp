#include "kestro/dialogs/kestro-size-label.h"

#include <climits>
#include <clocale>

#include "glue/glue.h"
#include "kestro-vfs/core/kestro-vfs-util.h"
#include "kestro-vfs/jobs/kestro-vfs-operations.h"
#include "kestro/dialogs/kestro-job-watch.h"
#include "kestro/dialogs/kestro-shown-file.h"
#include "kestro/window/kestro-throbber.h"
#include "qel/qel-binding.h"

struct KestroSizeLabel {
  GtkHBox parent;
  struct State {
    KestroShownFile file;
    KestroJobWatch count;
    glue::Source throbber_timer;
    GtkWidget* label = nullptr;
    GtkWidget* throbber = nullptr;
  } state;
};
GLUE_DEFINE_TYPE(KestroSizeLabel, kestro_size_label, GTK_TYPE_HBOX)

namespace {

constexpr guint kThrobberDelayMs = 1000;

std::string describe_size(gint64 size) {
  const lconv* conventions = std::localeconv();
  const std::string separator =
      glue::take_string(g_locale_to_utf8(conventions->thousands_sep, -1, nullptr, nullptr, nullptr));
  std::string bytes = glue::format(
      _("%s Bytes"), kestro_size_label_group_digits(size, conventions->grouping, separator).c_str());
  if (size <= 1024) return bytes;
  return glue::format("%s (%s)", kestro_vfs_humanize_size(size).c_str(), bytes.c_str());
}

void set_text(KestroSizeLabel* self, const std::string& text) {
  gtk_label_set_text(GTK_LABEL(self->state.label), text.c_str());
}

void set_busy(KestroSizeLabel* self, bool busy) {
  kestro_throbber_set_animated(KESTRO_THROBBER(self->state.throbber), busy);
  gtk_widget_set_visible(self->state.throbber, busy);
}

void stop_counting(KestroSizeLabel* self) {
  self->state.throbber_timer.reset();
  self->state.count.cancel();
  set_busy(self, false);
}

void show_progress(KestroSizeLabel* self, gint64 size, guint items) {
  auto& timer = self->state.throbber_timer;
  if (!timer) timer = glue::timeout(G_PRIORITY_LOW, kThrobberDelayMs, [self] { set_busy(self, true); });
  set_text(self, glue::format(
                     g_dngettext(GETTEXT_PACKAGE, "%u item, totalling %s", "%u items, totalling %s", items),
                     items, kestro_vfs_humanize_size(size).c_str()));
}

void start_counting(KestroSizeLabel* self) {
  auto& s = self->state;
  glue::Error error;
  s.count = KestroJobWatch(kestro_vfs_deep_count(kestro_file_get_path(s.file.get()), {}, error.out()));
  if (!s.count) return set_text(self, error.message());

  s.count.on("error", [self](const GError* failure) { set_text(self, failure->message); });
  s.count.on("finished", [self] { stop_counting(self); });
  s.count.on("status-ready", [self](gint64 size, guint files, guint folders, guint unreadable_folders) {
    show_progress(self, size, files + folders + unreadable_folders);
  });
  set_text(self, _("Calculating..."));
}

void show_file(KestroSizeLabel* self) {
  stop_counting(self);
  const KestroVfsInfo* info = kestro_file_get_info(self->state.file.get());
  if (info->flags & KESTRO_VFS_FILE_FLAGS_INCOMPLETE)
    set_text(self, _("Unknown"));
  else if (info->type == KESTRO_VFS_FILE_TYPE_DIRECTORY)
    start_counting(self);
  else
    set_text(self, describe_size(info->size));
}

void set_file(KestroSizeLabel* self, KestroFile* file) {
  if (!file) stop_counting(self);
  self->state.file.set(self, file, show_file);
}

void destroy(GtkObject* object) {
  auto& s = KESTRO_SIZE_LABEL(object)->state;
  s.count.cancel();
  s.throbber_timer.reset();
  s.file.reset();
  GTK_OBJECT_CLASS(kestro_size_label_parent_class)->destroy(object);
}

}  // namespace

static void kestro_size_label_class_init(KestroSizeLabelClass* klass) {
  GTK_OBJECT_CLASS(klass)->destroy = destroy;
  glue::install_properties<KestroSizeLabel>(klass, {kestro_file_property(set_file)});
}

static void kestro_size_label_init(KestroSizeLabel* self) {
  auto& s = self->state;
  gtk_box_set_spacing(GTK_BOX(self), 6);
  gtk_widget_push_composite_child();
  s.throbber = kestro_throbber_new();
  auto* stop = glue::create<GtkWidget>(GTK_TYPE_EVENT_BOX, "visible-window", FALSE, "child", s.throbber,
                                       "tooltip-text",
                                       _("Click here to stop calculating the total size of the folder."));
  s.label = glue::create<GtkWidget>(GTK_TYPE_LABEL, "xalign", 0.0, "selectable", TRUE, "ellipsize",
                                    PANGO_ELLIPSIZE_MIDDLE, "visible", TRUE);
  gtk_widget_pop_composite_child();
  gtk_box_pack_start(GTK_BOX(self), stop, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(self), s.label, TRUE, TRUE, 0);

  qel_binding_new(s.throbber, "visible", stop, "visible");
  glue::on(stop, "button-press-event", [self](GdkEventButton* event) {
    if (event->button != 1) return false;
    stop_counting(self);
    set_text(self, _("Calculation aborted"));
    return true;
  });
}

GtkWidget* kestro_size_label_new() {
  return glue::create<GtkWidget>(KESTRO_TYPE_SIZE_LABEL);
}

std::string kestro_size_label_group_digits(guint64 number, std::string_view grouping,
                                           std::string_view separator) {
  std::string text = std::to_string(number);
  size_t ungrouped = text.size();
  while (!grouping.empty()) {
    const size_t group = static_cast<unsigned char>(grouping.front());
    if (group == 0 || group >= CHAR_MAX || group >= ungrouped) break;
    ungrouped -= group;
    text.insert(ungrouped, separator);
    if (grouping.size() > 1) grouping.remove_prefix(1);
  }
  return text;
}
