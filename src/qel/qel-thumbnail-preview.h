// The preview pane of a file chooser: a framed thumbnail or a type icon, with the file's name and size.
#pragma once

#include "glue/type.h"

#define QEL_TYPE_THUMBNAIL_PREVIEW (qel_thumbnail_preview_get_type())
GLUE_DECLARE_TYPE(QelThumbnailPreview, qel_thumbnail_preview, QEL, THUMBNAIL_PREVIEW)

GtkWidget* qel_thumbnail_preview_new();

// Null stands for no file.
void qel_thumbnail_preview_show_uri(QelThumbnailPreview* preview, const char* uri);

// Gives the chooser a preview pane that follows its selection.
void qel_gtk_file_chooser_add_thumbnail_preview(GtkFileChooser* chooser);
