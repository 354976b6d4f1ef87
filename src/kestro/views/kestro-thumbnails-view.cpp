#include "kestro/views/kestro-thumbnails-view.h"

#include "kestro/views/kestro-icon-view.h"

struct KestroThumbnailsView {
  KestroIconView parent;
};
GLUE_DEFINE_TYPE(KestroThumbnailsView, kestro_thumbnails_view, KESTRO_TYPE_ICON_VIEW)

static void kestro_thumbnails_view_class_init(KestroThumbnailsViewClass* klass) {
  standard_view::slots_of_class(klass)->zoom_level_property_name = "last-thumbnails-view-zoom-level";
}

static void kestro_thumbnails_view_init(KestroThumbnailsView*) {}
