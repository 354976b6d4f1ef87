#include "qel/qel-cell-renderer-icon.h"

#include <algorithm>

#include "glue/glue.h"
#include "qel/image/qel-gdk-pixbuf.h"
#include "qel/image/qel-thumbnail.h"
#include "qel/qel-cell-renderer-utils.h"
#include "qel/qel-icon-names.h"
#include "qel/qel-utils.h"

struct QelCellRendererIcon {
  GtkCellRenderer parent;
  struct State {
    bool follow_state = true;
    std::string icon;
    int size = 48;
  } state;
};
GLUE_DEFINE_TYPE(QelCellRendererIcon, qel_cell_renderer_icon, GTK_TYPE_CELL_RENDERER)

namespace {

// A size that the theme has drawn, rather than a blurred enlargement of one.
int best_size(GtkIconTheme* theme, const char* name, int wanted) {
  const std::unique_ptr<int, decltype(&g_free)> sizes(gtk_icon_theme_get_icon_sizes(theme, name), g_free);
  int best = 0;
  for (const int* size = sizes.get(); *size != 0; ++size) {
    if (*size == -1) return wanted;  // scalable
    if (*size <= wanted) best = std::max(best, *size);
  }
  return best > 0 ? best : wanted;
}

glue::Ref<GdkPixbuf> load_file(const char* file_name, int size, GError** error) {
  return qel_thumbnail_load_or_create_for_path(
      file_name, size <= QEL_THUMBNAIL_SIZE_NORMAL ? QEL_THUMBNAIL_SIZE_NORMAL : QEL_THUMBNAIL_SIZE_LARGE,
      error);
}

// Null without an error when the theme has no such icon.
glue::Ref<GdkPixbuf> load_icon(const char* icon, int size, GtkWidget* widget, GError** error) {
  if (g_path_is_absolute(icon)) return load_file(icon, size, error);

  GtkIconTheme* theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget));
  const char* name = qel_icon_name_resolve(theme, icon);
  const auto info =
      glue::own(gtk_icon_theme_lookup_icon(theme, name, best_size(theme, name, size), GtkIconLookupFlags{}));
  if (!info) return nullptr;
  const char* file_name = glue::or_empty(gtk_icon_info_get_filename(info.get()));
  if (g_str_has_suffix(file_name, ".svg")) return load_file(file_name, size, error);
  return glue::adopt(gtk_icon_info_load_icon(info.get(), error));
}

void get_size(GtkCellRenderer* renderer, GtkWidget* widget, GdkRectangle* cell_area, int* x_offset,
              int* y_offset, int* width, int* height) {
  const int size = QEL_CELL_RENDERER_ICON(renderer)->state.size;
  const GdkPoint offset = qel_cell_renderer_align(renderer, widget, cell_area, size, size);
  if (x_offset) *x_offset = cell_area ? offset.x + renderer->xpad : 0;
  if (y_offset) *y_offset = cell_area ? offset.y + renderer->ypad : 0;
  if (width) *width = size + 2 * renderer->xpad;
  if (height) *height = size + 2 * renderer->ypad;
}

void render(GtkCellRenderer* renderer, GdkWindow* window, GtkWidget* widget, GdkRectangle* background_area,
            GdkRectangle* cell_area, GdkRectangle* /*expose_area*/, GtkCellRendererState flags) {
  const auto& s = QEL_CELL_RENDERER_ICON(renderer)->state;
  if (s.icon.empty() || cell_area->width <= 0 || cell_area->height <= 0) return;

  glue::Error error;
  auto image = load_icon(s.icon.c_str(), s.size, widget, error.out());
  if (error) {
    g_warning("Failed to load \"%s\": %s", glue::take_string(g_filename_display_name(s.icon.c_str())).c_str(),
              error.message());
  }
  if (!image) return;

  image = qel_gdk_pixbuf_scale_down(image.get(), true, cell_area->width, cell_area->height);
  image = qel_cell_renderer_show_state(renderer, widget, image.get(),
                                       s.follow_state ? flags : GtkCellRendererState{});
  qel_cell_renderer_draw_image(window, image.get(), qel_cell_renderer_center(*cell_area, image.get()),
                               *background_area);
}

}  // namespace

static void qel_cell_renderer_icon_class_init(QelCellRendererIconClass* klass) {
  using Self = QelCellRendererIcon;
  qel_bind_text_domain_once();
  GTK_CELL_RENDERER_CLASS(klass)->get_size = get_size;
  GTK_CELL_RENDERER_CLASS(klass)->render = render;

  glue::install_properties<Self>(
      klass,
      {{g_param_spec_boolean("follow-state", _("Follow state"),
                             _("Render differently based on the selection state."), TRUE,
                             glue::kReadWrite | G_PARAM_CONSTRUCT),
        [](Self* self) { return self->state.follow_state; },
        [](Self* self, bool follow_state) { self->state.follow_state = follow_state; }},
       {g_param_spec_string("icon", _("Icon"), _("The icon to render."), nullptr, glue::kReadWrite),
        [](Self* self) { return self->state.icon; },
        [](Self* self, const char* icon) { self->state.icon = glue::or_empty(icon); }},
       {g_param_spec_int("size", _("size"), _("The size of the icon to render in pixels."), 1, G_MAXINT, 48,
                         glue::kReadWrite | G_PARAM_CONSTRUCT),
        [](Self* self) { return self->state.size; }, [](Self* self, int size) { self->state.size = size; }}});
}

static void qel_cell_renderer_icon_init(QelCellRendererIcon* /*self*/) {}

GtkCellRenderer* qel_cell_renderer_icon_new() {
  return glue::create<GtkCellRenderer>(QEL_TYPE_CELL_RENDERER_ICON);
}
