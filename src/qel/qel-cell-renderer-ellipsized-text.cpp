#include "qel/qel-cell-renderer-ellipsized-text.h"

#include "glue/glue.h"
#include "qel/qel-cell-renderer-utils.h"
#include "qel/qel-utils.h"

struct QelCellRendererEllipsizedText {
  GtkCellRendererText parent;
  struct State {
    bool follow_state = false;
  } state;
};
GLUE_DEFINE_TYPE(QelCellRendererEllipsizedText, qel_cell_renderer_ellipsized_text,
                 GTK_TYPE_CELL_RENDERER_TEXT)

namespace {

GtkCellRendererClass* parent_class() {
  return GTK_CELL_RENDERER_CLASS(qel_cell_renderer_ellipsized_text_parent_class);
}

bool follows_state(GtkCellRenderer* renderer) {
  return QEL_CELL_RENDERER_ELLIPSIZED_TEXT(renderer)->state.follow_state;
}

void get_size(GtkCellRenderer* renderer, GtkWidget* widget, GdkRectangle* cell_area, int* x_offset,
              int* y_offset, int* width, int* height) {
  GtkRequisition size;
  parent_class()->get_size(renderer, widget, nullptr, nullptr, nullptr, &size.width, &size.height);
  const int border = follows_state(renderer) ? qel_cell_renderer_focus_border(widget) : 0;
  size = {size.width + 2 * border, size.height + 2 * border};

  const GdkPoint offset = qel_cell_renderer_align(renderer, widget, cell_area, size.width, size.height);
  if (x_offset) *x_offset = offset.x;
  if (y_offset) *y_offset = offset.y;
  if (width) *width = size.width;
  if (height) *height = size.height;
}

void render(GtkCellRenderer* renderer, GdkWindow* window, GtkWidget* widget, GdkRectangle* background_area,
            GdkRectangle* cell_area, GdkRectangle* expose_area, GtkCellRendererState flags) {
  if (!follows_state(renderer))
    return parent_class()->render(renderer, window, widget, background_area, cell_area, expose_area, flags);

  const int border = qel_cell_renderer_focus_border(widget);
  GdkRectangle area{cell_area->x + border, cell_area->y + border, cell_area->width - 2 * border,
                    cell_area->height - 2 * border};
  if (flags & (GTK_CELL_RENDERER_SELECTED | GTK_CELL_RENDERER_FOCUSED)) {
    GdkRectangle box;
    parent_class()->get_size(renderer, widget, &area, &box.x, &box.y, &box.width, &box.height);
    box.x += area.x;
    box.y += area.y;
    if (flags & GTK_CELL_RENDERER_SELECTED)
      qel_cell_renderer_draw_selection(window, widget, box, *expose_area);
    if (flags & GTK_CELL_RENDERER_FOCUSED) {
      gtk_paint_focus(gtk_widget_get_style(widget), window, gtk_widget_get_state(widget), nullptr, widget,
                      "icon_view", box.x, box.y, box.width, box.height);
    }
  }
  parent_class()->render(renderer, window, widget, background_area, &area, expose_area,
                         glue::without(flags, GTK_CELL_RENDERER_FOCUSED));
}

}  // namespace

static void qel_cell_renderer_ellipsized_text_class_init(QelCellRendererEllipsizedTextClass* klass) {
  using Self = QelCellRendererEllipsizedText;
  qel_bind_text_domain_once();
  GTK_CELL_RENDERER_CLASS(klass)->get_size = get_size;
  GTK_CELL_RENDERER_CLASS(klass)->render = render;

  glue::install_properties<Self>(
      klass,
      {{g_param_spec_boolean("follow-state", _("Follow state"),
                             _("Render differently based on the selection state."), FALSE, glue::kReadWrite),
        [](Self* self) { return self->state.follow_state; },
        [](Self* self, bool follow_state) { self->state.follow_state = follow_state; }}});
}

static void qel_cell_renderer_ellipsized_text_init(QelCellRendererEllipsizedText* /*self*/) {}

GtkCellRenderer* qel_cell_renderer_ellipsized_text_new() {
  return glue::create<GtkCellRenderer>(QEL_TYPE_CELL_RENDERER_ELLIPSIZED_TEXT);
}
