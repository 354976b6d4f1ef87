// The renamer that converts names to lower, upper or camel case.
#pragma once

#include "glue/type.h"
#include "kestro-sbr/kestro-sbr-enum-types.h"

#define KESTRO_SBR_TYPE_CASE_RENAMER (kestro_sbr_case_renamer_get_type())
GLUE_DECLARE_TYPE(KestroSbrCaseRenamer, kestro_sbr_case_renamer, KESTRO_SBR, CASE_RENAMER)

GtkWidget* kestro_sbr_case_renamer_new();

KestroSbrCaseRenamerMode kestro_sbr_case_renamer_get_mode(KestroSbrCaseRenamer* renamer);
void kestro_sbr_case_renamer_set_mode(KestroSbrCaseRenamer* renamer, KestroSbrCaseRenamerMode mode);
