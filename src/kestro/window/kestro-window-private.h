// What the source files of KestroWindow share.
#pragma once

#include <array>
#include <unordered_map>

#include "glue/glue.h"
#include "kestro-vfs/system/kestro-vfs-volume-manager.h"
#include "kestro/app/kestro-launcher.h"
#include "kestro/app/kestro-merged-actions.h"
#include "kestro/model/kestro-file.h"
#include "kestro/model/kestro-icon-factory.h"
#include "kestro/model/kestro-preferences.h"
#include "kestro/side-pane/kestro-shortcuts-model.h"
#include "kestro/views/kestro-clipboard-manager.h"
#include "kestro/window/kestro-history.h"
#include "kestro/window/kestro-window.h"

// The rows of the table that fills the window.
enum KestroWindowRow : guint {
  KESTRO_WINDOW_ROW_MENU_BAR = 0,
  KESTRO_WINDOW_ROW_TOOLBAR = 1,
  KESTRO_WINDOW_ROW_PANED = 4,
  KESTRO_WINDOW_ROW_STATUSBAR = 6,
};

struct KestroWindowBookmark {
  std::string name;
  glue::Ref<KestroFile> folder;

  bool operator==(const KestroWindowBookmark&) const = default;
};

struct KestroWindow {
  GtkWindow parent;
  struct State {
    bool desktop = false;
    bool disposed = false;

    glue::Ref<KestroPreferences> preferences;
    glue::Ref<KestroIconFactory> icon_factory;
    glue::Ref<KestroVfsVolumeManager> volume_manager;
    glue::Ref<KestroClipboardManager> clipboard;  // while realized
    glue::Connection clipboard_changed;

    // Actions and menus
    glue::Ref<GtkActionGroup> action_group;
    glue::Ref<GtkUIManager> ui_manager;
    glue::Ref<KestroHistory> history;
    glue::Ref<KestroLauncher> launcher;
    bool setting_toggles = false;  // while set, a toggle only shows a state and does not act
    KestroMergedActions extension_items;
    glue::Source extension_merge;

    // Bookmarks in the Go menu
    glue::Ref<KestroShortcutsModel> shortcuts;
    std::vector<KestroWindowBookmark> bookmarks;
    KestroMergedActions bookmark_items;
    glue::Ref<GtkAccelGroup> keypad_accelerators;
    glue::Source bookmarks_update;

    // Children; all but the table, the paned and the view box are null when absent
    GtkWidget* table = nullptr;
    GtkWidget* paned = nullptr;
    GtkWidget* view_box = nullptr;
    GtkWidget* throbber = nullptr;
    GtkWidget* view = nullptr;
    GtkWidget* side_pane = nullptr;
    GtkWidget* statusbar = nullptr;
    GtkWidget* toolbar = nullptr;
    std::vector<GtkWidget*> location_bars;
    std::vector<GtkWidget*> toolbar_items;    // those that the UI manager does not know
    GType hidden_side_pane = G_TYPE_INVALID;  // what "toggle-sidepane" brings back

    // The folder
    glue::Ref<KestroFile> current_directory;
    std::array<glue::Connection, 2> directory_connections;
    std::unordered_map<glue::Ref<KestroFile>, glue::Ref<KestroFile>> first_visible_files;  // by folder
    KestroZoomLevel zoom_level = KESTRO_ZOOM_LEVEL_NORMAL;
    bool view_type_from_metadata = false;
    glue::Source save_size;
  } state;
};

// kestro-window.cpp

GtkAction* kestro_window_get_action(KestroWindow* self, const char* name);

// Makes a toggle show a state without running its handler.
void kestro_window_show_toggle(KestroWindow* self, const char* name, bool active);

// Hands a navigator the window's folder from now on, and follows its requests for another.
void kestro_window_drive(KestroWindow* self, gpointer navigator);

void kestro_window_attach(KestroWindow* self, GtkWidget* child, KestroWindowRow row);

// Destroys the child, if there is one, and clears the slot.
void kestro_window_destroy_child(GtkWidget*& child);

// kestro-window-actions.cpp

void kestro_window_create_actions(KestroWindow* self);
void kestro_window_create_menus(KestroWindow* self);
void kestro_window_merge_extension_actions(KestroWindow* self);

// kestro-window-bars.cpp: the location bars, the side pane and the statusbar

void kestro_window_restore_bars(KestroWindow* self);
void kestro_window_rebuild_location_bars(KestroWindow* self);
void kestro_window_destroy_location_bars(KestroWindow* self);
void kestro_window_set_side_pane(KestroWindow* self, GType type);  // G_TYPE_INVALID for none
bool kestro_window_toggle_side_pane(KestroWindow* self);
void kestro_window_show_statusbar(KestroWindow* self, bool visible);

// kestro-window-folder.cpp: the view, and what is remembered about a folder

void kestro_window_create_view_actions(KestroWindow* self);
void kestro_window_set_view_flag(KestroWindow* self, int flag, bool active);
void kestro_window_set_zoom_level(KestroWindow* self, KestroZoomLevel level);
void kestro_window_save_folder_settings(KestroWindow* self, KestroMetafileScope scope);
void kestro_window_restore_geometry(KestroWindow* self);
void kestro_window_schedule_size_save(KestroWindow* self);

// Null when nothing is visible.
glue::Ref<KestroFile> kestro_window_get_first_visible_file(KestroWindow* self);

// Puts the file, unless it is null, at the top left of the view.
void kestro_window_scroll_to_file(KestroWindow* self, KestroFile* file);

// kestro-window-go.cpp

void kestro_window_create_place_actions(KestroWindow* self);

// Opens a folder here, or in a new window if the user always wants one.
void kestro_window_go_to(KestroWindow* self, KestroFile* folder);

void kestro_window_open_parent(KestroWindow* self, bool same_window);
void kestro_window_open_home(KestroWindow* self);
void kestro_window_open_location(KestroWindow* self, const char* initial_text);  // the text may be null
void kestro_window_open_new_window(KestroWindow* self);
void kestro_window_leave_volume(KestroWindow* self, KestroVfsVolume* volume);

// kestro-window-bookmarks.cpp

void kestro_window_follow_bookmarks(KestroWindow* self);
void kestro_window_add_bookmark(KestroWindow* self);

// Runs the menu for removing and renaming, if the action is a bookmark's.
void kestro_window_run_bookmark_menu(KestroWindow* self, GtkAction* action, guint32 time);
