#include "kestro/window/kestro-throbber.h"

#include "glue/glue.h"
#include "kestro/model/kestro-builtin-images.h"

struct KestroThrobber {
  GtkWidget parent;
  struct State {
    glue::Ref<GdkPixbuf> frames;  // a grid, read row by row; the first is the idle picture
    bool animated = false;
    unsigned index = 0;
    glue::Source timer;
  } state;
};
GLUE_DEFINE_TYPE(KestroThrobber, kestro_throbber, GTK_TYPE_WIDGET)

namespace {

constexpr const char* kIconName = "process-working";
constexpr int kFrameSize = 16;
constexpr guint kFrameMilliseconds = 25;

void destroy(GtkObject* object) {
  KESTRO_THROBBER(object)->state.timer.reset();
  GTK_OBJECT_CLASS(kestro_throbber_parent_class)->destroy(object);
}

void realize(GtkWidget* widget) {
  GTK_WIDGET_CLASS(kestro_throbber_parent_class)->realize(widget);
  GtkIconTheme* theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget));
  KESTRO_THROBBER(widget)->state.frames = glue::adopt(gtk_icon_theme_load_icon(
      theme, kIconName, kFrameSize, GTK_ICON_LOOKUP_USE_BUILTIN | GTK_ICON_LOOKUP_NO_SVG, nullptr));
}

void unrealize(GtkWidget* widget) {
  KESTRO_THROBBER(widget)->state.frames.reset();
  GTK_WIDGET_CLASS(kestro_throbber_parent_class)->unrealize(widget);
}

void size_request(GtkWidget* /*widget*/, GtkRequisition* requisition) {
  *requisition = {kFrameSize, kFrameSize};
}

gboolean expose_event(GtkWidget* widget, GdkEventExpose* event) {
  const auto& s = KESTRO_THROBBER(widget)->state;
  if (!s.frames) return TRUE;
  const int columns = gdk_pixbuf_get_width(s.frames.get()) / kFrameSize;
  const int count = columns * (gdk_pixbuf_get_height(s.frames.get()) / kFrameSize);
  if (count == 0) return TRUE;

  int frame = static_cast<int>(s.index % count);
  if (s.timer && frame == 0 && count > 1) frame = 1;
  gdk_draw_pixbuf(event->window, nullptr, s.frames.get(), frame % columns * kFrameSize,
                  frame / columns * kFrameSize, widget->allocation.x, widget->allocation.y, kFrameSize,
                  kFrameSize, GDK_RGB_DITHER_NONE, 0, 0);
  return TRUE;
}

bool tick(KestroThrobber* self) {
  auto& s = self->state;
  s.index = s.animated ? s.index + 1 : 0;
  gtk_widget_queue_draw(GTK_WIDGET(self));
  return s.animated;
}

}  // namespace

static void kestro_throbber_class_init(KestroThrobberClass* klass) {
  GTK_OBJECT_CLASS(klass)->destroy = destroy;
  GTK_WIDGET_CLASS(klass)->realize = realize;
  GTK_WIDGET_CLASS(klass)->unrealize = unrealize;
  GTK_WIDGET_CLASS(klass)->size_request = size_request;
  GTK_WIDGET_CLASS(klass)->expose_event = expose_event;

  glue::install_properties<KestroThrobber>(
      klass, {{g_param_spec_boolean("animated", "animated", "animated", FALSE, glue::kReadWrite),
               kestro_throbber_get_animated, kestro_throbber_set_animated}});

  gtk_icon_theme_add_builtin_icon(kIconName, kFrameSize,
                                  kestro_builtin_image_load(KESTRO_BUILTIN_IMAGE_THROBBER).get());
}

static void kestro_throbber_init(KestroThrobber* self) {
  gtk_widget_set_has_window(GTK_WIDGET(self), FALSE);
}

GtkWidget* kestro_throbber_new() {
  return glue::create<GtkWidget>(KESTRO_TYPE_THROBBER);
}

bool kestro_throbber_get_animated(KestroThrobber* throbber) {
  return throbber->state.animated;
}

void kestro_throbber_set_animated(KestroThrobber* throbber, bool animated) {
  auto& s = throbber->state;
  if (!glue::update_property(throbber, "animated", s.animated, animated)) return;
  if (animated && !s.timer)
    s.timer = glue::timeout(G_PRIORITY_LOW, kFrameMilliseconds, [throbber] { return tick(throbber); });
  gtk_widget_queue_draw(GTK_WIDGET(throbber));
}
