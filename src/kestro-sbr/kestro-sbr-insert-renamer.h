// The renamer that inserts a text at a position, or writes it over the characters there.
#pragma once

#include "glue/type.h"
#include "kestro-sbr/kestro-sbr-enum-types.h"

// The macro may stand before the declaration of the function it calls, since it is expanded only
// where it is used.
#define KESTRO_SBR_TYPE_INSERT_RENAMER (kestro_sbr_insert_renamer_get_type())
GLUE_DECLARE_TYPE(KestroSbrInsertRenamer, kestro_sbr_insert_renamer, KESTRO_SBR, INSERT_RENAMER)

GtkWidget* kestro_sbr_insert_renamer_new();

KestroSbrInsertMode kestro_sbr_insert_renamer_get_mode(KestroSbrInsertRenamer* renamer);
void kestro_sbr_insert_renamer_set_mode(KestroSbrInsertRenamer* renamer, KestroSbrInsertMode mode);

// Offset and offset mode are two halves of one position. Changing both reports two changes, the
// first with the position half updated.
guint kestro_sbr_insert_renamer_get_offset(KestroSbrInsertRenamer* renamer);
void kestro_sbr_insert_renamer_set_offset(KestroSbrInsertRenamer* renamer, guint offset);

KestroSbrOffsetMode kestro_sbr_insert_renamer_get_offset_mode(KestroSbrInsertRenamer* renamer);
void kestro_sbr_insert_renamer_set_offset_mode(KestroSbrInsertRenamer* renamer,
                                               KestroSbrOffsetMode offset_mode);

// The text is borrowed: copy it if it is needed after the next kestro_sbr_insert_renamer_set_text.
const char* kestro_sbr_insert_renamer_get_text(KestroSbrInsertRenamer* renamer);
void kestro_sbr_insert_renamer_set_text(KestroSbrInsertRenamer* renamer, const char* text);
