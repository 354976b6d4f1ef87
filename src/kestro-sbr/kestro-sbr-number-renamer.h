// The renamer that builds names from a running number or letter, a text and the old name.
#pragma once

#include "glue/type.h"
#include "kestro-sbr/kestro-sbr-enum-types.h"

// Needs the GObject type system at run time, as the macro is a call and not a constant.
#define KESTRO_SBR_TYPE_NUMBER_RENAMER (kestro_sbr_number_renamer_get_type())
GLUE_DECLARE_TYPE(KestroSbrNumberRenamer, kestro_sbr_number_renamer, KESTRO_SBR, NUMBER_RENAMER)

GtkWidget* kestro_sbr_number_renamer_new();

KestroSbrNumberMode kestro_sbr_number_renamer_get_mode(KestroSbrNumberRenamer* renamer);
void kestro_sbr_number_renamer_set_mode(KestroSbrNumberRenamer* renamer, KestroSbrNumberMode mode);

// The start is a string, since the numbering can run over letters as well as digits. One that does
// not fit is kept and its entry turns red.
const char* kestro_sbr_number_renamer_get_start(KestroSbrNumberRenamer* renamer);
void kestro_sbr_number_renamer_set_start(KestroSbrNumberRenamer* renamer, const char* start);

const char* kestro_sbr_number_renamer_get_text(KestroSbrNumberRenamer* renamer);
void kestro_sbr_number_renamer_set_text(KestroSbrNumberRenamer* renamer, const char* text);

// KESTRO_SBR_TEXT_MODE_TN and KESTRO_SBR_TEXT_MODE_NT leave out the old name, so only the number
// tells the results apart.
KestroSbrTextMode kestro_sbr_number_renamer_get_text_mode(KestroSbrNumberRenamer* renamer);
void kestro_sbr_number_renamer_set_text_mode(KestroSbrNumberRenamer* renamer, KestroSbrTextMode text_mode);
