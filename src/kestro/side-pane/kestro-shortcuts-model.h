// The process-wide list of places: system folders, then removable volumes, one separator, and last the
// user's bookmarks, which it keeps in step with "~/.gtk-bookmarks". A GtkTreeModel and GtkTreeDragSource.
#pragma once

#include "glue/type.h"

struct KestroFile;

enum KestroShortcutsModelColumn {
  KESTRO_SHORTCUTS_MODEL_COLUMN_NAME,       // string
  KESTRO_SHORTCUTS_MODEL_COLUMN_FILE,       // KestroFile or null
  KESTRO_SHORTCUTS_MODEL_COLUMN_VOLUME,     // KestroVfsVolume or null
  KESTRO_SHORTCUTS_MODEL_COLUMN_MUTABLE,    // boolean: a bookmark
  KESTRO_SHORTCUTS_MODEL_COLUMN_SEPARATOR,  // boolean
  KESTRO_SHORTCUTS_MODEL_N_COLUMNS,
};

#define KESTRO_TYPE_SHORTCUTS_MODEL (kestro_shortcuts_model_get_type())
GLUE_DECLARE_TYPE(KestroShortcutsModel, kestro_shortcuts_model, KESTRO, SHORTCUTS_MODEL)

[[nodiscard]] glue::Ref<KestroShortcutsModel> kestro_shortcuts_model_get_default();

// Finds the first row for the folder, which may be the row of the volume mounted on it.
bool kestro_shortcuts_model_iter_for_file(KestroShortcutsModel* model, KestroFile* file, GtkTreeIter* iter);

// Whether a bookmark may be put before that position.
bool kestro_shortcuts_model_drop_possible(KestroShortcutsModel* model, GtkTreePath* path);

// Each of the following saves the bookmarks file when it changes anything.

// Inserts a bookmark at the position; false when the folder already has a row.
bool kestro_shortcuts_model_add(KestroShortcutsModel* model, GtkTreePath* path, KestroFile* file);

// Moves a bookmark so that it ends up at the destination.
void kestro_shortcuts_model_move(KestroShortcutsModel* model, GtkTreePath* source, GtkTreePath* destination);

// Rows other than bookmarks are left alone. A null or empty name brings back the folder's own.
void kestro_shortcuts_model_remove(KestroShortcutsModel* model, GtkTreePath* path);
void kestro_shortcuts_model_rename(KestroShortcutsModel* model, GtkTreeIter* iter, const char* name);
