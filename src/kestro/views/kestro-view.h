// A component that shows the contents of one folder.
//
// Properties "loading", "statusbar-text", "show-hidden", "zoom-level" and "view-flags".
#pragma once

#include "kestro/model/kestro-enum-types.h"
#include "kestro/views/kestro-component.h"

#define KESTRO_TYPE_VIEW (kestro_view_get_type())
GLUE_DECLARE_TYPE(KestroView, kestro_view, KESTRO, VIEW)

// The bits of the integer property "view-flags": what each item shows.
enum : int {
  KESTRO_VIEW_FLAG_ICON = 1,
  KESTRO_VIEW_FLAG_NAME = 2,
  KESTRO_VIEW_FLAG_METADATA = 4,
  KESTRO_VIEW_FLAG_THUMBNAILS = 8,
  KESTRO_VIEW_FLAGS_DEFAULT = KESTRO_VIEW_FLAG_ICON | KESTRO_VIEW_FLAG_NAME,
};

struct KestroViewIface {
  GTypeInterface parent;

  bool (*get_loading)(KestroView* view);
  const char* (*get_statusbar_text)(KestroView* view);
  bool (*get_show_hidden)(KestroView* view);
  void (*set_show_hidden)(KestroView* view, bool show_hidden);
  KestroZoomLevel (*get_zoom_level)(KestroView* view);
  void (*set_zoom_level)(KestroView* view, KestroZoomLevel level);
  void (*reset_zoom_level)(KestroView* view);
  void (*reload)(KestroView* view);
  bool (*get_visible_range)(KestroView* view, glue::Ref<KestroFile>* first, glue::Ref<KestroFile>* last);
  void (*scroll_to_file)(KestroView* view, KestroFile* file, bool select, bool use_align, float row_align,
                         float col_align);
};

bool kestro_view_get_loading(KestroView* view);
const char* kestro_view_get_statusbar_text(KestroView* view);

bool kestro_view_get_show_hidden(KestroView* view);
void kestro_view_set_show_hidden(KestroView* view, bool show_hidden);

KestroZoomLevel kestro_view_get_zoom_level(KestroView* view);
void kestro_view_set_zoom_level(KestroView* view, KestroZoomLevel level);

// Goes back to the default level of this kind of view.
void kestro_view_reset_zoom_level(KestroView* view);

void kestro_view_reload(KestroView* view);

// False, with both left untouched, when nothing is visible. Either may be null.
bool kestro_view_get_visible_range(KestroView* view, glue::Ref<KestroFile>* first,
                                   glue::Ref<KestroFile>* last);

// Alignments run from 0 to 1 as in GTK's tree views. While the view is loading, the request waits.
void kestro_view_scroll_to_file(KestroView* view, KestroFile* file, bool select, bool use_align,
                                float row_align, float col_align);
