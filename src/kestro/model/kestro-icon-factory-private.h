// Shared by the source files of KestroIconFactory.
#pragma once

#include "glue/glue.h"
#include "kestro/model/kestro-file-private.h"
#include "kestro/model/kestro-icon-factory.h"
#include "kestro/model/kestro-pixbuf-cache.h"
#include "kestro/model/kestro-thumbnail-generator.h"

struct KestroIconFactory {
  GObject parent;
  struct State {
    glue::Ref<GtkIconTheme> theme;
    KestroPixbufCache cache;
    bool show_thumbnails = false;
    gulong theme_hook = 0;

    // By size class, and made on first use: a thumbnail factory searches the disk for thumbnailers.
    std::array<glue::Ref<KestroVfsThumbFactory>, kThumbnailClasses.size()> thumb_factories;
    std::array<glue::Ref<KestroThumbnailGenerator>, kThumbnailClasses.size()> generators;
  } state;
};

// The first class that holds the size, or else the largest.
size_t kestro_thumbnail_class_for_size(int width, int height);

KestroVfsThumbFactory* kestro_icon_factory_get_thumb_factory(KestroIconFactory* self, size_t size_class);

// The thumbnail in its frame; a small one, or one with see-through edges, as it is.
glue::Ref<GdkPixbuf> kestro_thumbnail_frame(glue::Ref<GdkPixbuf> thumbnail);

// The best thumbnail of a regular file that is at hand, or null. Has a better one made if that is possible.
glue::Ref<GdkPixbuf> kestro_icon_factory_load_thumbnail(KestroIconFactory* self, KestroFile* file, int width,
                                                        int height, int queue_limit);
