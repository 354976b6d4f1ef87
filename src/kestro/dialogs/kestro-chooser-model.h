// The applications for a MIME type as a GtkTreeStore of two groups: the recommended ones and all others.
// It stays empty while a thread reads the desktop entries.
//
// Properties: "loading" (read-only) and "mime-info" (construct-only).
#pragma once

#include "glue/type.h"
#include "kestro-vfs/mime/kestro-vfs-mime-application.h"
#include "kestro-vfs/mime/kestro-vfs-mime-info.h"

#define KESTRO_TYPE_CHOOSER_MODEL (kestro_chooser_model_get_type())
GLUE_DECLARE_TYPE(KestroChooserModel, kestro_chooser_model, KESTRO, CHOOSER_MODEL)

enum KestroChooserModelColumn {
  KESTRO_CHOOSER_MODEL_COLUMN_NAME,
  KESTRO_CHOOSER_MODEL_COLUMN_ICON,
  KESTRO_CHOOSER_MODEL_COLUMN_APPLICATION,
  KESTRO_CHOOSER_MODEL_COLUMN_STYLE,
  KESTRO_CHOOSER_MODEL_COLUMN_STYLE_SET,
  KESTRO_CHOOSER_MODEL_COLUMN_WEIGHT,
  KESTRO_CHOOSER_MODEL_COLUMN_WEIGHT_SET,
};

[[nodiscard]] glue::Ref<KestroChooserModel> kestro_chooser_model_new(KestroVfsMimeInfo* mime_info);

bool kestro_chooser_model_get_loading(KestroChooserModel* model);

// Null for a group or a placeholder.
KestroVfsMimeApplication* kestro_chooser_model_get_application(KestroChooserModel* model, GtkTreeIter* row);

// Deletes the row's launcher, and then the row. A row without an application stays.
[[nodiscard]] bool kestro_chooser_model_remove(KestroChooserModel* model, GtkTreeIter* row, GError** error);
