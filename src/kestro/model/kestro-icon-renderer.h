// Draws a file's icon or thumbnail with its emblems, in the state of its row.
//
// Properties: "file", "drop-file" (the file under a drag), "emblems", "follow-state", "size" (a
// KestroIconSize) and "thumbnails" (whether this renderer draws them, given that the factory makes any).
#pragma once

#include "kestro/model/kestro-icon-factory.h"

#define KESTRO_TYPE_ICON_RENDERER (kestro_icon_renderer_get_type())
GLUE_DECLARE_TYPE(KestroIconRenderer, kestro_icon_renderer, KESTRO, ICON_RENDERER)

// Open for subclasses.
struct KestroIconRenderer {
  GtkCellRenderer parent;
  struct State {
    glue::Ref<KestroFile> file;
    glue::Ref<KestroFile> drop_file;
    glue::Ref<KestroIconFactory> factory;  // of the last drawing, held for the sake of its cache
    KestroIconSize size = KESTRO_ICON_SIZE_SMALL;
    bool emblems = true;
    bool thumbnails = true;
    bool follow_state = false;
  } state;
};

GtkCellRenderer* kestro_icon_renderer_new();

// How all renderers learn that a file was cut to the clipboard, and so is drawn faded. The clipboard manager,
// which lives in a higher layer, hands this in.
void kestro_icon_renderer_set_cut_test(bool (*is_cut)(GdkDisplay* display, KestroFile* file));
