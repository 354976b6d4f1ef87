// The list of the bulk renamer: files in the user's order, each with the name that the renamer gives it and
// whether that clashes with another in its folder. The preview is computed in short slices of the main loop.
//
// Properties: "can-rename" (read-only), "frozen", "mode" and "renamer".
#pragma once

#include "kestro/renamer/kestro-renamer-pair.h"
#include "kestrox/kestrox.h"

#define KESTRO_TYPE_RENAMER_MODEL (kestro_renamer_model_get_type())
GLUE_DECLARE_TYPE(KestroRenamerModel, kestro_renamer_model, KESTRO, RENAMER_MODEL)

enum KestroRenamerModelColumn : int {
  KESTRO_RENAMER_MODEL_COLUMN_CONFLICT,
  KESTRO_RENAMER_MODEL_COLUMN_FILE,
  KESTRO_RENAMER_MODEL_COLUMN_NEWNAME,  // for a file that keeps its name: that name if it clashes, else ""
  KESTRO_RENAMER_MODEL_COLUMN_OLDNAME,
  KESTRO_RENAMER_MODEL_N_COLUMNS,
};

[[nodiscard]] glue::Ref<KestroRenamerModel> kestro_renamer_model_new();

KestroRenamerMode kestro_renamer_model_get_mode(KestroRenamerModel* model);
void kestro_renamer_model_set_mode(KestroRenamerModel* model, KestroRenamerMode mode);

// May be null.
KestroxRenamer* kestro_renamer_model_get_renamer(KestroRenamerModel* model);
void kestro_renamer_model_set_renamer(KestroRenamerModel* model, KestroxRenamer* renamer);

// A frozen model computes nothing; thawing computes everything again.
bool kestro_renamer_model_get_frozen(KestroRenamerModel* model);
void kestro_renamer_model_set_frozen(KestroRenamerModel* model, bool frozen);

// Whether the preview is up to date, free of clashes, and changes at least one name.
bool kestro_renamer_model_get_can_rename(KestroRenamerModel* model);

// Whether the preview is being computed; "can-rename" is notified when that ends.
bool kestro_renamer_model_get_computing(KestroRenamerModel* model);

// What a run would do, in list order and without empty names. Nothing unless the model can rename.
KestroRenamerPairList kestro_renamer_model_get_pairs(KestroRenamerModel* model);

// A position outside the list appends. False, changing nothing, for a file that is listed already.
bool kestro_renamer_model_insert(KestroRenamerModel* model, KestroFile* file, int position);
void kestro_renamer_model_remove(KestroRenamerModel* model, int row);
void kestro_renamer_model_clear(KestroRenamerModel* model);

// Moves the rows, keeping their order, to before the row that is now at `position`; -1 is the end.
void kestro_renamer_model_reorder(KestroRenamerModel* model, const std::vector<int>& rows, int position);
