// The context menus of folders outside the main view: in the side panes and on the path bar.
//
// `widget` is the one that the user acted on. Most commands run a dialog, during which it may be destroyed.
#pragma once

#include <functional>

#include "kestro-vfs/system/kestro-vfs-volume.h"
#include "kestro/model/kestro-file.h"

// What a row of a side pane stands for. Either part may be missing.
struct KestroPlace {
  glue::Ref<KestroFile> file;
  glue::Ref<KestroVfsVolume> volume;
};

// Mounts the volume unless it is mounted; tells the user and returns false when that fails.
[[nodiscard]] bool kestro_folder_menu_mount(GtkWidget* widget, KestroVfsVolume* volume);

// Asks for a name and creates that subfolder. The closure for the job, if any, is made after the question.
void kestro_folder_menu_create_folder(GtkWidget* widget, KestroFile* folder,
                                      const std::function<GClosure*()>& new_files_closure = {});

bool kestro_folder_menu_can_paste(GtkWidget* widget);
void kestro_folder_menu_paste(GtkWidget* widget, KestroFile* folder);

bool kestro_folder_menu_is_trash(KestroFile* folder);
void kestro_folder_menu_empty_trash(GtkWidget* widget);

void kestro_folder_menu_show_properties(GtkWidget* widget, KestroFile* folder);

// Runs a menu for a button press, or for the keyboard when the event is null.
void kestro_folder_menu_run(GtkWidget* widget, GtkWidget* menu, const GdkEventButton* event);

// A menu that is built for one place and run once.
class KestroFolderMenu {
 public:
  KestroFolderMenu(GtkWidget* widget, KestroPlace place);

  const KestroPlace& place() const { return place_; }

  // The stock id may be null. The command is not called once the widget is destroyed.
  GtkWidget* add(const char* label, const char* stock_id, bool sensitive, std::function<void()> command);
  void add_separator();

  // Each of these adds its group and a separator, or nothing when the group does not apply to the place.
  void add_volume_and_trash_items();
  void add_extension_items();

  void run(const GdkEventButton* event);

 private:
  void add_volume_items();

  GtkWidget* widget_;
  KestroPlace place_;
  glue::Ref<GtkWidget> menu_;
};
