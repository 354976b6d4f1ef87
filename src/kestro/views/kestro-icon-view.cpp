#include "kestro/views/kestro-icon-view.h"

#include "qel/qel-binding.h"

GLUE_DEFINE_TYPE(KestroIconView, kestro_icon_view, KESTRO_TYPE_ABSTRACT_ICON_VIEW)

namespace {

int wrap_width_below_icons(KestroZoomLevel level) {
  constexpr int kSmallWidths[] = {48, 64, 72};
  if (level < KESTRO_ZOOM_LEVEL_NORMAL) return kSmallWidths[level];
  return std::max<int>(112, kestro_zoom_level_to_icon_size(level));
}

void apply_sizes(KestroIconView* self) {
  KestroStandardView* view = KESTRO_STANDARD_VIEW(self);
  QelIconView* child = self->parent.state.icons;
  const KestroZoomLevel z = view->state.zoom_level;

  int font_size = 2 * z + 10;
  int wrap_width = 26 * z + 130;
  if (qel_icon_view_get_orientation(child) == GTK_ORIENTATION_VERTICAL) {
    const bool small = z < KESTRO_ZOOM_LEVEL_NORMAL;
    const int gap = small ? 1 : 2;
    g_object_set(child, "margin", gap, "column-spacing", gap, "row-spacing", gap - 1, nullptr);
    font_size = small ? 8 : z <= KESTRO_ZOOM_LEVEL_LARGEST ? 10 : 2 * z;
    wrap_width = wrap_width_below_icons(z);
  }
  for (const auto& text : {view->state.name_renderer, view->state.meta_renderer})
    g_object_set(text.get(), "wrap-width", wrap_width, nullptr);
  kestro_standard_view_set_font_size(view, font_size);
}

void set_text_beside_icons(KestroIconView* self, bool beside) {
  const auto& s = KESTRO_STANDARD_VIEW(self)->state;
  for (const auto& text : {s.name_renderer, s.meta_renderer})
    g_object_set(text.get(), "yalign", beside ? 0.5 : 0.0, nullptr);
  qel_icon_view_set_orientation(self->parent.state.icons,
                                beside ? GTK_ORIENTATION_HORIZONTAL : GTK_ORIENTATION_VERTICAL);
  apply_sizes(self);
}

AtkObject* get_accessible(GtkWidget* widget) {
  AtkObject* accessible = GTK_WIDGET_CLASS(kestro_icon_view_parent_class)->get_accessible(widget);
  kestro_abstract_icon_view_describe(accessible, _("Icon view"), _("Icon based directory listing"));
  return accessible;
}

}  // namespace

static void kestro_icon_view_class_init(KestroIconViewClass* klass) {
  GTK_WIDGET_CLASS(klass)->get_accessible = get_accessible;
  standard_view::slots_of_class(klass)->zoom_level_property_name = "last-icon-view-zoom-level";
  glue::install_properties<KestroIconView>(
      klass, {{g_param_spec_boolean("text-beside-icons", "text-beside-icons", "text-beside-icons", FALSE,
                                    glue::kWritable),
               nullptr, set_text_beside_icons}});
}

static void kestro_icon_view_init(KestroIconView* self) {
  const auto& s = KESTRO_STANDARD_VIEW(self)->state;
  g_object_set(s.icon_renderer.get(), "ypad", 3, nullptr);
  for (const auto& text : {s.name_renderer, s.meta_renderer})
    g_object_set(text.get(), "wrap-mode", PANGO_WRAP_WORD_CHAR, nullptr);
  glue::on(self, "notify::zoom-level", [self] { apply_sizes(self); });
  qel_binding_new(s.preferences.get(), "misc-text-beside-icons", self, "text-beside-icons");
}
