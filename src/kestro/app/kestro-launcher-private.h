// What the source files of KestroLauncher share.
#pragma once

#include <array>
#include <unordered_map>
#include <vector>

#include "glue/glue.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"
#include "kestro-vfs/mime/kestro-vfs-mime-handler.h"
#include "kestro-vfs/system/kestro-vfs-volume-manager.h"
#include "kestro/app/kestro-launcher.h"
#include "kestro/app/kestro-merged-actions.h"
#include "kestro/app/kestro-sendto-model.h"
#include "kestro/model/kestro-file-monitor.h"
#include "kestro/model/kestro-file.h"

// Whatever of a file "open" depends on, as far as its record already tells.
struct KestroLauncherKind {
  const KestroVfsMimeInfo* type = nullptr;
  KestroVfsFileType file_type = KESTRO_VFS_FILE_TYPE_UNKNOWN;
  bool executable = false;

  bool operator==(const KestroLauncherKind&) const = default;
};

KestroLauncherKind kestro_launcher_kind_of(const KestroFile* file);

// Where "Send To" puts its links; offered only while it is a folder.
glue::Ref<KestroVfsPath> kestro_launcher_desktop_folder();

struct KestroLauncher {
  GObject parent;
  struct State {
    bool force_new_windows = false;
    glue::Ref<GdkScreen> screen;
    glue::Ref<GtkWidget> widget;
    glue::Connection widget_destroyed;

    glue::Ref<KestroFile> current_directory;
    KestroSharedFileList selected_files;
    // What "open" and the menus were last worked out for, one for each selected file in order: a change
    // of a file's type means a new look. Where each file is in the selection is sorted out only once a
    // change comes, since a selection of a million changes far more often than its files do.
    std::vector<KestroLauncherKind> selected_kinds;
    // The position of each selected file, by file, in sorted runs that an idle adds one at a time, so that
    // no single turn of the main loop sorts a million. The files told changed meanwhile wait for the last
    // run; each is looked at only once found in the selection, which keeps it alive.
    std::vector<std::pair<const KestroFile*, size_t>> selected_index;
    bool index_whole = false;
    glue::Source index_more;
    std::vector<const KestroFile*> changes_waiting;
    glue::Source kinds_changed;  // one new look for all the changes of a turn of the main loop
    glue::Ref<KestroVfsMimeHandler> open_handler;  // the application that "open" stands for, if any

    glue::Ref<GtkIconFactory> icon_factory;  // makes stock ids of the icons of applications and volumes
    glue::Ref<GtkActionGroup> action_group;
    glue::Ref<GtkUIManager> ui_manager;
    guint merge_id = 0;
    KestroMergedActions generated;

    // What "open" stands for depends on the types of the files and the defaults of the types.
    glue::Ref<KestroFileMonitor> file_monitor;
    glue::Connection files_changed;
    glue::Ref<KestroVfsMimeDatabase> mime_database;
    glue::Connection defaults_changed;

    glue::Ref<KestroVfsVolumeManager> volume_manager;
    std::array<glue::Connection, 2> volume_connections;
    glue::Ref<KestroSendtoModel> sendto_model;
    glue::Source sendto_update;
  } state;
};

// Drops where each selected file is, for a new selection or new kinds.
void kestro_launcher_forget_index(KestroLauncher* self);

// kestro-launcher-menus.cpp

// Fits the actions and the generated menu items to the selection.
void kestro_launcher_update(KestroLauncher* self);
// The same, once `selected_kinds` holds the new kinds of files whose type changed. One file of each kind
// tells what a look at every file would, and the kinds lie side by side where the files of a million lie
// all over the memory.
void kestro_launcher_update_for_kinds(KestroLauncher* self);

// kestro-launcher-open.cpp. The lists are copies, since questions and errors run nested main loops.

void kestro_launcher_open_directories(KestroLauncher* self, KestroFileList directories);
void kestro_launcher_open_in_same_window(KestroLauncher* self, KestroFileList files);

// These act on the selection.
void kestro_launcher_action_open(KestroLauncher* self);
void kestro_launcher_open_with(KestroLauncher* self, KestroVfsMimeHandler* handler);
void kestro_launcher_open_with_other(KestroLauncher* self);
void kestro_launcher_send_to_desktop(KestroLauncher* self);
void kestro_launcher_send_to_volume(KestroLauncher* self, KestroVfsVolume* volume);

// Stops looking at the first file that is not.
bool kestro_launcher_all_executable(const KestroFileList& files);
