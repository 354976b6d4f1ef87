// What the shortcuts view and the tree view have in common: one column of icons and names whose rows stand
// for folders or volumes, open on a single click and have a context menu.
#pragma once

#include "glue/connection.h"
#include "glue/type.h"
#include "kestro/model/kestro-preferences.h"
#include "kestro/side-pane/kestro-folder-menu.h"

#define KESTRO_TYPE_PLACES_VIEW (kestro_places_view_get_type())
GLUE_DECLARE_TYPE(KestroPlacesView, kestro_places_view, KESTRO, PLACES_VIEW)

struct KestroPlacesView {
  GtkTreeView parent;
  struct State {
    glue::Ref<KestroPreferences> preferences;
    GtkTreeViewColumn* column = nullptr;
    GtkCellRenderer* icon_renderer = nullptr;
    GtkCellRenderer* text_renderer = nullptr;
    guint pressed_button = 0;  // the one whose release opens the selected row
  } state;
};

struct KestroPlacesViewClass {
  GtkTreeViewClass parent;

  int file_column;
  int name_column;
  int volume_column;
  const char* icon_size_preference;
  const char* icon_emblems_preference;
  bool activates_on_double_click;

  // The user wants to see the folder in this window.
  void (*open)(KestroPlacesView* view, KestroFile* folder);
  // Adds what follows the items for opening, for volumes and for the trash.
  void (*fill_menu)(KestroPlacesView* view, KestroFolderMenu& menu, GtkTreePath* path);
};

// For a subclass's initialiser: shows the model and makes the column.
void kestro_places_view_set_up(KestroPlacesView* view, GtkTreeModel* model);

// An empty place for a null path.
KestroPlace kestro_places_view_get_place(KestroPlacesView* view, GtkTreePath* path);

// Null when there is no such row.
glue::Owned<GtkTreePath> kestro_places_view_get_selected_path(KestroPlacesView* view);
glue::Owned<GtkTreePath> kestro_places_view_get_path_at(KestroPlacesView* view, int x, int y);

// Shows where a drop would go: the marked row and the file whose icon opens up. Both may be null.
void kestro_places_view_mark_drop(KestroPlacesView* view, GtkTreePath* path, GtkTreeViewDropPosition position,
                                  KestroFile* file);
