// The renamer that inserts a date: today's, one of the file's, or the day a picture was taken.
#pragma once

#include "glue/type.h"
#include "kestro-sbr/kestro-sbr-enum-types.h"

// The macro expands to a function call, so the type is a run-time value and cannot serve as a case
// label.
#define KESTRO_SBR_TYPE_DATE_RENAMER (kestro_sbr_date_renamer_get_type())
GLUE_DECLARE_TYPE(KestroSbrDateRenamer, kestro_sbr_date_renamer, KESTRO_SBR, DATE_RENAMER)

GtkWidget* kestro_sbr_date_renamer_new();

// KESTRO_SBR_DATE_MODE_NOW has the value 0, which is also the initial choice of
// kestro_sbr_choice_spec unless it is given another.
KestroSbrDateMode kestro_sbr_date_renamer_get_mode(KestroSbrDateRenamer* renamer);
void kestro_sbr_date_renamer_set_mode(KestroSbrDateRenamer* renamer, KestroSbrDateMode mode);

const char* kestro_sbr_date_renamer_get_format(KestroSbrDateRenamer* renamer);
void kestro_sbr_date_renamer_set_format(KestroSbrDateRenamer* renamer, const char* format);

// The offset has no sign; which end of the name it counts from is set apart, by the offset mode.
guint kestro_sbr_date_renamer_get_offset(KestroSbrDateRenamer* renamer);
void kestro_sbr_date_renamer_set_offset(KestroSbrDateRenamer* renamer, guint offset);

KestroSbrOffsetMode kestro_sbr_date_renamer_get_offset_mode(KestroSbrDateRenamer* renamer);
void kestro_sbr_date_renamer_set_offset_mode(KestroSbrDateRenamer* renamer, KestroSbrOffsetMode offset_mode);
