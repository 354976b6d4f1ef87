// The dialog that edits one custom action. It answers GTK_RESPONSE_OK or GTK_RESPONSE_CANCEL.
#pragma once

#include "kestro-uca/kestro-uca-model.h"

#define KESTRO_UCA_TYPE_EDITOR (kestro_uca_editor_get_type())
GLUE_DECLARE_TYPE(KestroUcaEditor, kestro_uca_editor, KESTRO_UCA, EDITOR)

void kestro_uca_editor_load(KestroUcaEditor* editor, KestroUcaModel* model, const GtkTreeIter* iter);
void kestro_uca_editor_save(KestroUcaEditor* editor, KestroUcaModel* model, const GtkTreeIter* iter);

// An icon that cannot be loaded is not kept; the empty name is no icon.
void kestro_uca_editor_set_icon_name(KestroUcaEditor* editor, const std::string& icon);
