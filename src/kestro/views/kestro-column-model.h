// The order, visibility and widths of the detailed list's columns, shared by all views and kept in the
// preferences. As a GtkTreeModel it has one row for each position.
//
// Signal "columns-changed", after a change of order or visibility.
#pragma once

#include <array>

#include "glue/type.h"
#include "kestro/model/kestro-enum-types.h"

#define KESTRO_TYPE_COLUMN_MODEL (kestro_column_model_get_type())
GLUE_DECLARE_TYPE(KestroColumnModel, kestro_column_model, KESTRO, COLUMN_MODEL)

// The detailed list can show the first so many values of KestroColumn.
constexpr int KESTRO_N_VISIBLE_COLUMNS = KESTRO_COLUMN_NONE + 1;
using KestroColumnOrder = std::array<KestroColumn, KESTRO_N_VISIBLE_COLUMNS>;

enum KestroColumnModelColumn {
  KESTRO_COLUMN_MODEL_COLUMN_NAME,     // string
  KESTRO_COLUMN_MODEL_COLUMN_MUTABLE,  // boolean: it may be hidden
  KESTRO_COLUMN_MODEL_COLUMN_VISIBLE,  // boolean
  KESTRO_COLUMN_MODEL_N_COLUMNS,
};

[[nodiscard]] glue::Ref<KestroColumnModel> kestro_column_model_get_default();

const KestroColumnOrder& kestro_column_model_get_column_order(KestroColumnModel* model);
KestroColumn kestro_column_model_get_column_for_iter(KestroColumnModel* model, GtkTreeIter* iter);
void kestro_column_model_exchange(KestroColumnModel* model, GtkTreeIter* a, GtkTreeIter* b);

// The translated title.
const char* kestro_column_model_get_column_name(KestroColumn column);

// The name column is always visible.
bool kestro_column_model_get_column_visible(KestroColumnModel* model, KestroColumn column);
void kestro_column_model_set_column_visible(KestroColumnModel* model, KestroColumn column, bool visible);

// In pixels; at least 1.
int kestro_column_model_get_column_width(KestroColumnModel* model, KestroColumn column);
void kestro_column_model_set_column_width(KestroColumnModel* model, KestroColumn column, int width);

// Restores the default order and visibility, but keeps the widths.
void kestro_column_model_reset(KestroColumnModel* model);
