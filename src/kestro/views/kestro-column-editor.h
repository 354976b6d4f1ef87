// The dialog that edits the order, visibility and sizing of the detailed list's columns.
#pragma once

#include "glue/type.h"

#define KESTRO_TYPE_COLUMN_EDITOR (kestro_column_editor_get_type())
GLUE_DECLARE_TYPE(KestroColumnEditor, kestro_column_editor, KESTRO, COLUMN_EDITOR)

// Runs the editor until it is closed. The screen counts only without a parent; both may be null.
void kestro_show_column_editor(GtkWidget* parent, GdkScreen* screen);
