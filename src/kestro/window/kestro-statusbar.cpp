#include "kestro/window/kestro-statusbar.h"

#include "glue/glue.h"

struct KestroStatusbar {
  GtkStatusbar parent;
  struct State {
    guint context_id = 0;
  } state;
};
GLUE_DEFINE_TYPE(KestroStatusbar, kestro_statusbar, GTK_TYPE_STATUSBAR)

static void kestro_statusbar_class_init(KestroStatusbarClass* klass) {
  glue::install_properties<KestroStatusbar>(
      klass, {{g_param_spec_string("text", "text", "text", nullptr, glue::kWritable), nullptr,
               kestro_statusbar_set_text}});
}

static void kestro_statusbar_init(KestroStatusbar* self) {
  self->state.context_id = gtk_statusbar_get_context_id(GTK_STATUSBAR(self), "Main text");
  gtk_statusbar_set_has_resize_grip(GTK_STATUSBAR(self), TRUE);
}

GtkWidget* kestro_statusbar_new() {
  return glue::create<GtkWidget>(KESTRO_TYPE_STATUSBAR);
}

void kestro_statusbar_set_text(KestroStatusbar* statusbar, const char* text) {
  gtk_statusbar_pop(GTK_STATUSBAR(statusbar), statusbar->state.context_id);
  gtk_statusbar_push(GTK_STATUSBAR(statusbar), statusbar->state.context_id, glue::or_empty(text));
}
