// The renamer that replaces a text, or the first match of a regular expression (see kestro-sbr-regex.h).
#pragma once

#include "glue/type.h"

// Declares a widget type with four settings: the pattern, its replacement, and two switches for
// case and for reading the pattern as an expression.
#define KESTRO_SBR_TYPE_REPLACE_RENAMER (kestro_sbr_replace_renamer_get_type())
GLUE_DECLARE_TYPE(KestroSbrReplaceRenamer, kestro_sbr_replace_renamer, KESTRO_SBR, REPLACE_RENAMER)

GtkWidget* kestro_sbr_replace_renamer_new();

bool kestro_sbr_replace_renamer_get_case_sensitive(KestroSbrReplaceRenamer* renamer);
void kestro_sbr_replace_renamer_set_case_sensitive(KestroSbrReplaceRenamer* renamer, bool case_sensitive);

// The string stays owned by the renamer; copy it to keep it past the next change.
const char* kestro_sbr_replace_renamer_get_pattern(KestroSbrReplaceRenamer* renamer);
// The text must be valid UTF-8, or the call leaves the pattern as it was.
void kestro_sbr_replace_renamer_set_pattern(KestroSbrReplaceRenamer* renamer, const char* pattern);

const char* kestro_sbr_replace_renamer_get_replacement(KestroSbrReplaceRenamer* renamer);
void kestro_sbr_replace_renamer_set_replacement(KestroSbrReplaceRenamer* renamer, const char* replacement);

bool kestro_sbr_replace_renamer_get_regexp(KestroSbrReplaceRenamer* renamer);
void kestro_sbr_replace_renamer_set_regexp(KestroSbrReplaceRenamer* renamer, bool regexp);
