// The user's custom actions as a list model, read from and saved to the actions file. An iterator stands
// for a position: across changes, hold a row reference.
#pragma once

#include <functional>

#include "glue/type.h"
#include "kestro-uca/kestro-uca-item.h"

#define KESTRO_UCA_TYPE_MODEL (kestro_uca_model_get_type())
GLUE_DECLARE_TYPE(KestroUcaModel, kestro_uca_model, KESTRO_UCA, MODEL)

enum KestroUcaModelColumn {
  KESTRO_UCA_MODEL_COLUMN_NAME,
  KESTRO_UCA_MODEL_COLUMN_DESCRIPTION,
  KESTRO_UCA_MODEL_COLUMN_ICON,
  KESTRO_UCA_MODEL_COLUMN_COMMAND,
  KESTRO_UCA_MODEL_COLUMN_PATTERNS,
  KESTRO_UCA_MODEL_COLUMN_TYPES,        // KestroUcaTypes as an unsigned number; all others are strings
  KESTRO_UCA_MODEL_COLUMN_STOCK_ID,     // null without a usable icon
  KESTRO_UCA_MODEL_COLUMN_STOCK_LABEL,  // markup
  KESTRO_UCA_MODEL_N_COLUMNS,
};

// The shared model. The actions file is read whenever nobody held it before.
[[nodiscard]] glue::Ref<KestroUcaModel> kestro_uca_model_get_default();

// Appends the actions of a file. Those before a fault stay.
[[nodiscard]] bool kestro_uca_model_load_from_file(KestroUcaModel* model, const std::string& filename,
                                                   GError** error);

// Brings the model to what the actions file holds now. Rows that stay are the same rows.
void kestro_uca_model_reload(KestroUcaModel* model);

// Other processes share the actions file. This applies a change to the actions that it holds now and saves
// them, with no other process's change in between. A change that finds nothing to do returns false, and
// nothing is saved. False only when the saving failed.
[[nodiscard]] bool kestro_uca_model_change(KestroUcaModel* model, const std::function<bool()>& change,
                                           GError** error);

// Replaces the user's actions file. If that could not be read in full, a copy of it is kept beside it first.
[[nodiscard]] bool kestro_uca_model_save(KestroUcaModel* model, GError** error);

// These are valid until the next change.
const std::vector<KestroUcaModelItem>& kestro_uca_model_get_items(KestroUcaModel* model);
const KestroUcaModelItem& kestro_uca_model_get_item(KestroUcaModel* model, const GtkTreeIter* iter);

void kestro_uca_model_append(KestroUcaModel* model, GtkTreeIter* iter);
void kestro_uca_model_update(KestroUcaModel* model, const GtkTreeIter* iter, KestroUcaModelItem item);
void kestro_uca_model_exchange(KestroUcaModel* model, const GtkTreeIter* iter_a, const GtkTreeIter* iter_b);
void kestro_uca_model_remove(KestroUcaModel* model, const GtkTreeIter* iter);

// Finds the row that a reference follows; false once it is deleted.
[[nodiscard]] bool kestro_uca_model_find_row(GtkTreeRowReference* row, GtkTreeIter* iter);
