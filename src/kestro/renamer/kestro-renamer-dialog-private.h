// Shared by the sources of KestroRenamerDialog.
#pragma once

#include "glue/glue.h"
#include "kestro/app/kestro-launcher.h"
#include "kestro/dialogs/kestro-abstract-dialog.h"
#include "kestro/model/kestro-icon-factory.h"
#include "kestro/renamer/kestro-renamer-dialog.h"
#include "kestro/renamer/kestro-renamer-model.h"
#include "kestro/renamer/kestro-renamer-progress.h"

struct KestroRenamerDialog {
  KestroAbstractDialog parent;
  struct State {
    glue::Ref<KestroIconFactory> icon_factory;  // while realized, for the sake of its cache
    glue::Ref<KestroRenamerModel> model;
    glue::Ref<GtkActionGroup> actions;
    glue::Ref<GtkUIManager> ui_manager;
    glue::Ref<KestroLauncher> launcher;

    GtkWidget* cancel_button = nullptr;
    GtkWidget* close_button = nullptr;
    GtkWidget* rename_button = nullptr;
    GtkTreeView* tree_view = nullptr;
    KestroRenamerProgress* progress = nullptr;

    glue::Ref<KestroFile> current_directory;
    KestroFileList selected_files;
    glue::Source selection_update;  // pending after rows were deleted
    bool rename_wanted = false;     // pressed while the preview was being computed
    glue::Source wanted_rename;     // starts it once the preview is ready
    bool standalone = false;
    bool drag_highlight = false;
  } state;
};

// kestro-renamer-dialog-list.cpp: the list, its selection and its actions.

// Creates the action group, the UI manager and the launcher.
void kestro_renamer_dialog_build_actions(KestroRenamerDialog* self);

// Creates the tree view, and returns the scrolled window around it.
GtkWidget* kestro_renamer_dialog_build_list(KestroRenamerDialog* self);

// In rising order.
std::vector<int> kestro_renamer_dialog_get_selected_rows(KestroRenamerDialog* self);

// kestro-renamer-dialog-dnd.cpp: dragging rows to a new place, and dropping files on the list.
void kestro_renamer_dialog_enable_dnd(KestroRenamerDialog* self);
