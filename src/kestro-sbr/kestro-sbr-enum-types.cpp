/*
 * Registers the enums of the renamers with GObject, so that properties can hold them and combo
 * boxes can list their choices. Each function registers its enum on the first call and hands out
 * the same GType afterwards. A property spec made by kestro_sbr_choice_spec carries that type, and
 * kestro_sbr_panel_combo reads it back from the spec to build its list. The texts are only marked
 * for translation here.
 */
#include "kestro-sbr/kestro-sbr-enum-types.h"

#include "glue/glue.h"

GType kestro_sbr_case_renamer_mode_get_type() {
  // A function-local static is initialised once, even when threads race for the first call. That
  // matters because GObject refuses to register a second type under the same name.
  static const GType type = glue::register_enum(
      "KestroSbrCaseRenamerMode", {GLUE_ENUM_VALUE(KESTRO_SBR_CASE_RENAMER_MODE_LOWER, N_("lowercase")),
                                   GLUE_ENUM_VALUE(KESTRO_SBR_CASE_RENAMER_MODE_UPPER, N_("UPPERCASE")),
                                   GLUE_ENUM_VALUE(KESTRO_SBR_CASE_RENAMER_MODE_CAMEL, N_("Camelcase"))});
  return type;
}

GType kestro_sbr_insert_mode_get_type() {
  // Renaming an enumerator changes its value name and so cuts off choices that were saved under
  // the old one, while a nick can change freely.
  static const GType type = glue::register_enum(
      "KestroSbrInsertMode", {GLUE_ENUM_VALUE(KESTRO_SBR_INSERT_MODE_INSERT, N_("Insert")),
                              GLUE_ENUM_VALUE(KESTRO_SBR_INSERT_MODE_OVERWRITE, N_("Overwrite"))});
  return type;
}

GType kestro_sbr_number_mode_get_type() {
  static const GType type =
      glue::register_enum("KestroSbrNumberMode",
                          {GLUE_ENUM_VALUE(KESTRO_SBR_NUMBER_MODE_123, N_("1, 2, 3, ...")),
                           GLUE_ENUM_VALUE(KESTRO_SBR_NUMBER_MODE_010203, N_("01, 02, 03, ...")),
                           GLUE_ENUM_VALUE(KESTRO_SBR_NUMBER_MODE_001002003, N_("001, 002, 003, ...")),
                           GLUE_ENUM_VALUE(KESTRO_SBR_NUMBER_MODE_000100020003, N_("0001, 0002, 0003, ...")),
                           GLUE_ENUM_VALUE(KESTRO_SBR_NUMBER_MODE_ABC, N_("a, b, c, d, ..."))});
  return type;
}

GType kestro_sbr_offset_mode_get_type() {
  static const GType type = glue::register_enum(
      "KestroSbrOffsetMode", {GLUE_ENUM_VALUE(KESTRO_SBR_OFFSET_MODE_LEFT, N_("From the front (left)")),
                              GLUE_ENUM_VALUE(KESTRO_SBR_OFFSET_MODE_RIGHT, N_("From the back (right)"))});
  return type;
}

GType kestro_sbr_text_mode_get_type() {
  static const GType type = glue::register_enum(
      "KestroSbrTextMode", {GLUE_ENUM_VALUE(KESTRO_SBR_TEXT_MODE_OTN, N_("Old Name - Text - Number")),
                            GLUE_ENUM_VALUE(KESTRO_SBR_TEXT_MODE_NTO, N_("Number - Text - Old Name")),
                            GLUE_ENUM_VALUE(KESTRO_SBR_TEXT_MODE_TN, N_("Text - Number")),
                            GLUE_ENUM_VALUE(KESTRO_SBR_TEXT_MODE_NT, N_("Number - Text"))});
  return type;
}

GType kestro_sbr_date_mode_get_type() {
  // An enumerator added to the header needs an entry here as well, or GObject does not know the
  // value and g_param_spec_enum rejects it as a default.
  static const GType type = glue::register_enum(
      "KestroSbrDateMode", {GLUE_ENUM_VALUE(KESTRO_SBR_DATE_MODE_NOW, N_("Current")),
                            GLUE_ENUM_VALUE(KESTRO_SBR_DATE_MODE_ATIME, N_("Date Accessed")),
                            GLUE_ENUM_VALUE(KESTRO_SBR_DATE_MODE_MTIME, N_("Date Modified")),
                            GLUE_ENUM_VALUE(KESTRO_SBR_DATE_MODE_TAKEN, N_("Date Picture Taken"))});
  return type;
}
