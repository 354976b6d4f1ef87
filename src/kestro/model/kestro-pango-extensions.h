// Shared attribute lists that apply to a whole text. They last as long as the process.
#pragma once

#include <pango/pango.h>

PangoAttrList* kestro_pango_attr_list_big();
PangoAttrList* kestro_pango_attr_list_big_bold();
PangoAttrList* kestro_pango_attr_list_bold();
PangoAttrList* kestro_pango_attr_list_italic();
PangoAttrList* kestro_pango_attr_list_small_italic();
PangoAttrList* kestro_pango_attr_list_underline_single();
