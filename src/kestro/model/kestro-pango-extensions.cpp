/*
 * Builds each attribute list on the first call to its function and returns the same pointer from
 * then on. The static variable keeps the only reference made here, so a caller that hands the list
 * to something that takes over a reference must add one first. A change to a returned list would
 * show wherever else it is used.
 */
#include "kestro/model/kestro-pango-extensions.h"

#include <initializer_list>

namespace {

// Inserting hands each attribute over to the list, so an attribute must be freshly made and go
// into one list only.
PangoAttrList* list_of(std::initializer_list<PangoAttribute*> attributes) {
  PangoAttrList* list = pango_attr_list_new();
  for (PangoAttribute* attribute : attributes) pango_attr_list_insert(list, attribute);
  return list;
}

}  // namespace

PangoAttrList* kestro_pango_attr_list_big() {
  static PangoAttrList* list = list_of({pango_attr_scale_new(PANGO_SCALE_LARGE)});
  return list;
}

PangoAttrList* kestro_pango_attr_list_big_bold() {
  static PangoAttrList* list =
      list_of({pango_attr_scale_new(PANGO_SCALE_LARGE), pango_attr_weight_new(PANGO_WEIGHT_BOLD)});
  return list;
}

PangoAttrList* kestro_pango_attr_list_bold() {
  static PangoAttrList* list = list_of({pango_attr_weight_new(PANGO_WEIGHT_BOLD)});
  return list;
}

PangoAttrList* kestro_pango_attr_list_italic() {
  static PangoAttrList* list = list_of({pango_attr_style_new(PANGO_STYLE_ITALIC)});
  return list;
}

PangoAttrList* kestro_pango_attr_list_small_italic() {
  static PangoAttrList* list =
      list_of({pango_attr_scale_new(PANGO_SCALE_SMALL), pango_attr_style_new(PANGO_STYLE_ITALIC)});
  return list;
}

PangoAttrList* kestro_pango_attr_list_underline_single() {
  static PangoAttrList* list =
      list_of({pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), pango_attr_insert_hyphens_new(false)});
  return list;
}

PangoAttrList* kestro_pango_attr_list_no_hyphens() {
  static PangoAttrList* list = list_of({pango_attr_insert_hyphens_new(false)});
  return list;
}
