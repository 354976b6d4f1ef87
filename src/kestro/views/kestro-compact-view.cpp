#include "kestro/views/kestro-compact-view.h"

#include "kestro/views/kestro-abstract-icon-view.h"

struct KestroCompactView {
  KestroAbstractIconView parent;
};
GLUE_DEFINE_TYPE(KestroCompactView, kestro_compact_view, KESTRO_TYPE_ABSTRACT_ICON_VIEW)

namespace {

AtkObject* get_accessible(GtkWidget* widget) {
  AtkObject* accessible = GTK_WIDGET_CLASS(kestro_compact_view_parent_class)->get_accessible(widget);
  kestro_abstract_icon_view_describe(accessible, _("Compact view"), _("Compact directory listing"));
  return accessible;
}

}  // namespace

static void kestro_compact_view_class_init(KestroCompactViewClass* klass) {
  GTK_WIDGET_CLASS(klass)->get_accessible = get_accessible;
  standard_view::slots_of_class(klass)->zoom_level_property_name = "last-compact-view-zoom-level";
  gtk_rc_parse_string(
      "style\"kestro-compact-view-style\"{KestroCompactView::row-spacing=0}\n"
      "class\"KestroCompactView\"style\"kestro-compact-view-style\"\n");
}

static void kestro_compact_view_init(KestroCompactView* self) {
  KestroStandardView* view = KESTRO_STANDARD_VIEW(self);
  const auto& s = view->state;
  QelIconView* child = self->parent.state.icons;
  qel_icon_view_set_margin(child, 3);
  qel_icon_view_set_layout_mode(child, QEL_ICON_VIEW_LAYOUT_COLS);
  qel_icon_view_set_orientation(child, GTK_ORIENTATION_HORIZONTAL);

  g_object_set(s.icon_renderer.get(), "ypad", 2, nullptr);
  g_object_set(s.name_renderer.get(), "wrap-mode", PANGO_WRAP_WORD_CHAR, "wrap-width", 1280, "xalign", 0.0,
               "yalign", 0.0, nullptr);
  g_object_set(s.meta_renderer.get(), "wrap-mode", PANGO_WRAP_WORD_CHAR, "wrap-width", 256, "xalign", 1.0,
               "yalign", 0.0, nullptr);
  glue::on(self, "notify::zoom-level", [view] {
    kestro_standard_view_set_font_size(view,
                                       2 * std::min(view->state.zoom_level, KESTRO_ZOOM_LEVEL_LARGE) + 10);
  });
}
