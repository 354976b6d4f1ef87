// The process-wide tree of folders: home, the trash, removable volumes and the file system, with their
// subfolders below. A row has a "Loading..." child until a view asks for its children, and gets it back some
// time after no view shows the row any more. A GtkTreeModel with lasting iterators.
//
// Property "case-sensitive", for the order of the rows below the top level.
#pragma once

#include <functional>

#include "glue/type.h"

struct KestroFile;

enum KestroTreeModelColumn {
  KESTRO_TREE_MODEL_COLUMN_FILE,    // KestroFile or null
  KESTRO_TREE_MODEL_COLUMN_NAME,    // string
  KESTRO_TREE_MODEL_COLUMN_ATTR,    // PangoAttrList or null
  KESTRO_TREE_MODEL_COLUMN_VOLUME,  // KestroVfsVolume or null
  KESTRO_TREE_MODEL_N_COLUMNS,
};

#define KESTRO_TYPE_TREE_MODEL (kestro_tree_model_get_type())
GLUE_DECLARE_TYPE(KestroTreeModel, kestro_tree_model, KESTRO, TREE_MODEL)

[[nodiscard]] glue::Ref<KestroTreeModel> kestro_tree_model_get_default();

// The function set last decides which folders get rows, from the next refilter on for those known already.
// When its owner takes it back, the one before it is in charge again.
using KestroTreeModelVisibleFunc = std::function<bool(KestroFile* folder)>;
void kestro_tree_model_set_visible_func(KestroTreeModel* model, KestroTreeModelVisibleFunc function,
                                        gconstpointer owner);
void kestro_tree_model_unset_visible_func(KestroTreeModel* model, gconstpointer owner);

void kestro_tree_model_refilter(KestroTreeModel* model);

// Releases, in a moment, the folders of the rows that no view shows.
void kestro_tree_model_cleanup(KestroTreeModel* model);

enum class KestroTreeMatch {
  kNone,
  kExact,
  kUnloadedAncestor,  // the way goes on once this row's children are loaded
  kLastAncestor,      // the next folder on the way has no row
};

// Finds the row of a folder, or the nearest one above it. A folder can be reached from several top-level
// rows; the search stays in the branch of `near`, which may be null, if that leads toward it.
KestroTreeMatch kestro_tree_model_find(KestroTreeModel* model, KestroFile* folder, GtkTreePath* near,
                                       GtkTreeIter* iter);
