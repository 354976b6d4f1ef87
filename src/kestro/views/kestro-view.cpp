#include "kestro/views/kestro-view.h"

#include "glue/glue.h"

namespace {

KestroViewIface* slots(KestroView* view) {
  return glue::interface_of<KestroViewIface>(view, KESTRO_TYPE_VIEW);
}

void default_init(KestroViewIface* iface) {
  for (GParamSpec* spec :
       {g_param_spec_boolean("loading", "loading", "loading", FALSE, glue::kReadable),
        g_param_spec_string("statusbar-text", "statusbar-text", "statusbar-text", nullptr, glue::kReadable),
        g_param_spec_boolean("show-hidden", "show-hidden", "show-hidden", FALSE, glue::kReadWrite),
        g_param_spec_enum("zoom-level", "zoom-level", "zoom-level", KESTRO_TYPE_ZOOM_LEVEL,
                          KESTRO_ZOOM_LEVEL_NORMAL, glue::kReadWrite),
        g_param_spec_int("view-flags", "view-flags", "view-flags", 0, 16, KESTRO_VIEW_FLAGS_DEFAULT,
                         glue::kReadWrite)})
    g_object_interface_install_property(iface, spec);
}

}  // namespace

// Written out, because this interface has two prerequisites.
GType kestro_view_get_type() {
  static const GType type = [] {
    const GType view = glue::register_interface<KestroViewIface, default_init>("KestroView", GTK_TYPE_WIDGET);
    g_type_interface_add_prerequisite(view, KESTRO_TYPE_COMPONENT);
    return view;
  }();
  return type;
}

bool kestro_view_get_loading(KestroView* view) {
  return slots(view)->get_loading(view);
}

const char* kestro_view_get_statusbar_text(KestroView* view) {
  return slots(view)->get_statusbar_text(view);
}

bool kestro_view_get_show_hidden(KestroView* view) {
  return slots(view)->get_show_hidden(view);
}

void kestro_view_set_show_hidden(KestroView* view, bool show_hidden) {
  slots(view)->set_show_hidden(view, show_hidden);
}

KestroZoomLevel kestro_view_get_zoom_level(KestroView* view) {
  return slots(view)->get_zoom_level(view);
}

void kestro_view_set_zoom_level(KestroView* view, KestroZoomLevel level) {
  slots(view)->set_zoom_level(view, level);
}

void kestro_view_reset_zoom_level(KestroView* view) {
  slots(view)->reset_zoom_level(view);
}

void kestro_view_reload(KestroView* view) {
  slots(view)->reload(view);
}

bool kestro_view_get_visible_range(KestroView* view, glue::Ref<KestroFile>* first,
                                   glue::Ref<KestroFile>* last) {
  return slots(view)->get_visible_range(view, first, last);
}

void kestro_view_scroll_to_file(KestroView* view, KestroFile* file, bool select, bool use_align,
                                float row_align, float col_align) {
  slots(view)->scroll_to_file(view, file, select, use_align, row_align, col_align);
}
