// The folder as a grid of icons, with the text below or (property "text-beside-icons") beside them.
#pragma once

#include "kestro/views/kestro-abstract-icon-view.h"

#define KESTRO_TYPE_ICON_VIEW (kestro_icon_view_get_type())
GLUE_DECLARE_TYPE(KestroIconView, kestro_icon_view, KESTRO, ICON_VIEW)

struct KestroIconView {
  KestroAbstractIconView parent;
};
