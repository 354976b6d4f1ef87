// The renamer that removes the characters between two positions.
#pragma once

#include "glue/type.h"
#include "kestro-sbr/kestro-sbr-enum-types.h"

// Declares a widget type whose settings are two positions in a name, each split into an offset and
// a mode with a getter and setter of its own.
#define KESTRO_SBR_TYPE_REMOVE_RENAMER (kestro_sbr_remove_renamer_get_type())
GLUE_DECLARE_TYPE(KestroSbrRemoveRenamer, kestro_sbr_remove_renamer, KESTRO_SBR, REMOVE_RENAMER)

GtkWidget* kestro_sbr_remove_renamer_new();

guint kestro_sbr_remove_renamer_get_end_offset(KestroSbrRemoveRenamer* renamer);
void kestro_sbr_remove_renamer_set_end_offset(KestroSbrRemoveRenamer* renamer, guint end_offset);

// Tells which end of the name the end offset counts from: the functions in kestro-sbr-rules read
// an offset of KESTRO_SBR_OFFSET_MODE_RIGHT backwards from the last character.
KestroSbrOffsetMode kestro_sbr_remove_renamer_get_end_offset_mode(KestroSbrRemoveRenamer* renamer);
void kestro_sbr_remove_renamer_set_end_offset_mode(KestroSbrRemoveRenamer* renamer,
                                                   KestroSbrOffsetMode end_offset_mode);

// If start and end agree in offset and mode, the range is empty, and kestro_sbr_remove hands such
// a name back as it was.
guint kestro_sbr_remove_renamer_get_start_offset(KestroSbrRemoveRenamer* renamer);
void kestro_sbr_remove_renamer_set_start_offset(KestroSbrRemoveRenamer* renamer, guint start_offset);

KestroSbrOffsetMode kestro_sbr_remove_renamer_get_start_offset_mode(KestroSbrRemoveRenamer* renamer);
void kestro_sbr_remove_renamer_set_start_offset_mode(KestroSbrRemoveRenamer* renamer,
                                                     KestroSbrOffsetMode start_offset_mode);
