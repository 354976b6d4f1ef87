// A text renderer that takes its text from the property "file". When a row is drawn it reads what it still
// lacks on a worker thread, after which the file says "changed".
#pragma once

#include "kestro/model/kestro-text-renderer.h"

#define KESTRO_TYPE_META_RENDERER (kestro_meta_renderer_get_type())
GLUE_DECLARE_TYPE(KestroMetaRenderer, kestro_meta_renderer, KESTRO, META_RENDERER)

enum KestroMetaRendererKind {
  KESTRO_META_RENDERER_NAME,
  KESTRO_META_RENDERER_METADATA,  // the size and the image dimensions
};

GtkCellRenderer* kestro_meta_renderer_new(KestroMetaRendererKind kind);
