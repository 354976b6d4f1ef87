// Image operations; safe on any thread. Sources are never changed.
#pragma once

#include "glue/ref.h"

// Multiplies by a colour, as for a selected icon.
glue::Ref<GdkPixbuf> qel_gdk_pixbuf_colorize(const GdkPixbuf* src, const GdkColor* color);

// Brightens, as for an icon under the pointer, toward white and keeping the alpha and most of the contrast,
// so that pale icons stay visible.
glue::Ref<GdkPixbuf> qel_gdk_pixbuf_spotlight(const GdkPixbuf* src);

// Keeps that percentage of the opacity.
glue::Ref<GdkPixbuf> qel_gdk_pixbuf_lucent(const GdkPixbuf* src, int percent);

// Surrounds the source with borders of those widths, cut and tiled from a frame image larger than they are.
glue::Ref<GdkPixbuf> qel_gdk_pixbuf_frame(const GdkPixbuf* src, const GdkPixbuf* frame, int left, int top,
                                          int right, int bottom);

// Whether the outermost rows and columns are fully opaque, as those of a photo are: only then does a frame
// fit.
bool qel_gdk_pixbuf_has_opaque_edges(const GdkPixbuf* image);

// The source itself when it already fits.
glue::Ref<GdkPixbuf> qel_gdk_pixbuf_scale_down(GdkPixbuf* source, bool keep_aspect, int dest_width,
                                               int dest_height);

// Scales up or down until the longer side has that size.
glue::Ref<GdkPixbuf> qel_gdk_pixbuf_scale_ratio(GdkPixbuf* source, int dest_size);

// Loads a regular file (nothing else is opened), shrunk to fit. Scalable formats also grow to fit.
glue::Ref<GdkPixbuf> qel_gdk_pixbuf_new_from_file_at_max_size(const char* filename, int max_width,
                                                              int max_height, bool keep_aspect,
                                                              GError** error);

// Like gdk_pixbuf_new_from_file, which would hang on a FIFO, but for regular files only.
glue::Ref<GdkPixbuf> qel_gdk_pixbuf_new_from_file(const char* filename, GError** error);
