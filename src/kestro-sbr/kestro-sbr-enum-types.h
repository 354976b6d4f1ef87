// The choices that the renamers offer. The settings file stores them by value name; the nicks are the texts
// of the combo boxes, still to be translated.
#pragma once

#include <glib-object.h>

enum KestroSbrCaseRenamerMode : int {
  KESTRO_SBR_CASE_RENAMER_MODE_LOWER,
  KESTRO_SBR_CASE_RENAMER_MODE_UPPER,
  KESTRO_SBR_CASE_RENAMER_MODE_CAMEL,
};

enum KestroSbrInsertMode : int { KESTRO_SBR_INSERT_MODE_INSERT, KESTRO_SBR_INSERT_MODE_OVERWRITE };

enum KestroSbrNumberMode : int {
  KESTRO_SBR_NUMBER_MODE_123,
  KESTRO_SBR_NUMBER_MODE_010203,
  KESTRO_SBR_NUMBER_MODE_001002003,
  KESTRO_SBR_NUMBER_MODE_000100020003,
  KESTRO_SBR_NUMBER_MODE_ABC,
};

enum KestroSbrOffsetMode : int { KESTRO_SBR_OFFSET_MODE_LEFT, KESTRO_SBR_OFFSET_MODE_RIGHT };

// The order of Old name, Text and Number.
enum KestroSbrTextMode : int {
  KESTRO_SBR_TEXT_MODE_OTN,
  KESTRO_SBR_TEXT_MODE_NTO,
  KESTRO_SBR_TEXT_MODE_TN,
  KESTRO_SBR_TEXT_MODE_NT,
};

enum KestroSbrDateMode : int {
  KESTRO_SBR_DATE_MODE_NOW,
  KESTRO_SBR_DATE_MODE_ATIME,
  KESTRO_SBR_DATE_MODE_MTIME,
  KESTRO_SBR_DATE_MODE_TAKEN,
};

#define KESTRO_SBR_TYPE_CASE_RENAMER_MODE (kestro_sbr_case_renamer_mode_get_type())
#define KESTRO_SBR_TYPE_INSERT_MODE (kestro_sbr_insert_mode_get_type())
#define KESTRO_SBR_TYPE_NUMBER_MODE (kestro_sbr_number_mode_get_type())
#define KESTRO_SBR_TYPE_OFFSET_MODE (kestro_sbr_offset_mode_get_type())
#define KESTRO_SBR_TYPE_TEXT_MODE (kestro_sbr_text_mode_get_type())
#define KESTRO_SBR_TYPE_DATE_MODE (kestro_sbr_date_mode_get_type())

GType kestro_sbr_case_renamer_mode_get_type();
GType kestro_sbr_insert_mode_get_type();
GType kestro_sbr_number_mode_get_type();
GType kestro_sbr_offset_mode_get_type();
GType kestro_sbr_text_mode_get_type();
GType kestro_sbr_date_mode_get_type();
