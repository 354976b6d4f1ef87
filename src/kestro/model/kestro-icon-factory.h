// Turns icon names, image files and file objects into pixbufs, with one cache per icon theme.
//
// Properties: "icon-theme" (read-only) and "show-thumbnails". Missing thumbnails are made on worker threads;
// the file says "changed" when its own has arrived.
#pragma once

#include "kestro/model/kestro-file.h"

#define KESTRO_TYPE_ICON_FACTORY (kestro_icon_factory_get_type())
GLUE_DECLARE_TYPE(KestroIconFactory, kestro_icon_factory, KESTRO, ICON_FACTORY)

// The cache lasts as long as somebody holds the factory.
[[nodiscard]] glue::Ref<KestroIconFactory> kestro_icon_factory_get_for_icon_theme(GtkIconTheme* theme);
[[nodiscard]] glue::Ref<KestroIconFactory> kestro_icon_factory_get_default();

// The factory of the icon theme of the widget's screen.
[[nodiscard]] glue::Ref<KestroIconFactory> kestro_icon_factory_get_for_widget(GtkWidget* widget);

GtkIconTheme* kestro_icon_factory_get_icon_theme(KestroIconFactory* factory);

// Loads a themed icon or an absolute file name. When that fails, or the name is null or empty, the result is
// the fallback icon if `fallback` is set, else null.
[[nodiscard]] glue::Ref<GdkPixbuf> kestro_icon_factory_load_icon(KestroIconFactory* factory, const char* name,
                                                                 int size, bool fallback);
[[nodiscard]] glue::Ref<GdkPixbuf> kestro_icon_factory_load_icon_sized(KestroIconFactory* factory,
                                                                       const char* name, int width,
                                                                       int height, bool fallback);

// The file's custom icon, thumbnail or themed icon; never null. A thumbnail may be larger than asked for.
// A `queue_limit` above 0 drops all but that many of the newest thumbnail requests. Without `thumbnails`
// there is none, whatever the factory's "show-thumbnails" says.
[[nodiscard]] glue::Ref<GdkPixbuf> kestro_icon_factory_load_file_icon(KestroIconFactory* factory,
                                                                      KestroFile* file,
                                                                      KestroFileIconState state, int size);
[[nodiscard]] glue::Ref<GdkPixbuf> kestro_icon_factory_load_file_icon_full(
    KestroIconFactory* factory, KestroFile* file, KestroFileIconState state, int width, int height,
    int queue_limit, bool thumbnails = true);

// A copy scaled up or down to fit the box, keeping its aspect ratio.
[[nodiscard]] glue::Ref<GdkPixbuf> kestro_gdk_pixbuf_scale_ratio(GdkPixbuf* source, int width, int height);
