// Shared attribute lists that apply to a whole text. They last as long as the process.
#pragma once

#include <pango/pango.h>

PangoAttrList* kestro_pango_attr_list_big();
PangoAttrList* kestro_pango_attr_list_big_bold();
PangoAttrList* kestro_pango_attr_list_bold();
PangoAttrList* kestro_pango_attr_list_italic();
PangoAttrList* kestro_pango_attr_list_small_italic();

// For file names, in which a hyphen added at a line break would read as part of the name.
PangoAttrList* kestro_pango_attr_list_no_hyphens();
PangoAttrList* kestro_pango_attr_list_underline_single();  // also without hyphens
