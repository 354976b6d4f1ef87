// How KestroLauncher opens, executes and sends files. A dialog can outlast the launcher and its window, so
// each step takes what it needs from the launcher before the first one can appear.
#include <algorithm>
#include <unordered_map>

#include "kestro-vfs/mime/kestro-vfs-mime-database.h"
#include "kestro-vfs/system/kestro-internal-command.h"
#include "kestro/app/kestro-application.h"
#include "kestro/app/kestro-file-launch.h"
#include "kestro/app/kestro-launcher-private.h"
#include "kestro/app/kestro-parent.h"
#include "kestro/app/kestro-program.h"
#include "kestro/dialogs/kestro-chooser-dialog.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/model/kestro-preferences.h"
#include "kestro/views/kestro-navigator.h"

namespace {

// The widget comes first, as it can lead to a window for dialogs; a launcher without one still
// gives the screen.
KestroParent parent_of(KestroLauncher* self) {
  const auto& s = self->state;
  return s.widget ? KestroParent(s.widget.get()) : KestroParent(s.screen.get());
}

bool confirm_windows(const KestroParent& parent, int count) {
  // A named string, because the button below keeps only a pointer to its text until the question
  // has been answered.
  const std::string accept =
      glue::format(ngettext("Open %d New Window", "Open %d New Windows", count), count);
  const KestroQuestion question{
      .title = _("Open Folders"),
      .primary = _("Are you sure you want to open all folders?"),
      .secondary = glue::format(ngettext("This will open %d separate file manager window.",
                                         "This will open %d separate file manager windows.", count),
                                count),
      .buttons = {{GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL}, {accept.c_str(), GTK_RESPONSE_YES}}};
  // Any other response, such as closing the dialog, counts as a refusal.
  return kestro_dialogs_ask(parent.get(), question) == GTK_RESPONSE_YES;
}

// Starts this program again with the folder's URI as its argument. It reports a failure itself;
// the result only tells the caller whether to go on.
bool open_in_new_process(const KestroParent& parent, GdkScreen* screen, KestroFile* directory) {
  const std::string uri = kestro_file_dup_uri(directory);
  glue::Error error;
  if (kestro_spawn_async_on_screen(screen, nullptr, {kestro_program_name, uri}, nullptr, G_SPAWN_SEARCH_PATH,
                                   nullptr, error.out()))
    return true;
  kestro_dialogs_show_error(parent.get(), error.get(), _("Failed to open folder \"%s\""), uri.c_str());
  return false;
}

void run_handler(const KestroParent& parent, KestroVfsMimeHandler* handler, const KestroVfsPathList& paths) {
  glue::Error error;
  // An empty list starts nothing and is no error, so the code below can rely on a first path.
  if (paths.empty() || kestro_vfs_mime_handler_exec(handler, parent.screen(), paths, error.out())) return;

  if (const auto count = static_cast<int>(paths.size()); count > 1) {
    kestro_dialogs_show_error(parent.get(), error.get(),
                              ngettext("Failed to open %d file", "Failed to open %d files", count), count);
  } else {
    kestro_dialogs_show_error(parent.get(), error.get(), _("Failed to open file \"%s\""),
                              kestro_vfs_path_dup_display_name(paths.front().get()).c_str());
  }
}

// Stops at the first failure, so that one dialog appears and not one for each remaining file. A
// launcher that the user declines is no failure, and the next file still gets its turn.
void execute_files(const KestroParent& parent, const KestroFileList& files) {
  for (const auto& file : files) {
    glue::Error error;
    if (kestro_file_launch_program(file.get(), parent.get(), {}, error.out())) continue;
    return kestro_dialogs_show_error(parent.get(), error.get(), _("Failed to execute file \"%s\""),
                                     kestro_file_get_display_name(file.get()));
  }
}

// Starts each default application once, with all the files that it is the default for.
void open_with_default_applications(const KestroParent& parent, const KestroFileList& files) {
  struct Group {
    glue::Ref<KestroVfsMimeApplication> application;
    KestroVfsPathList paths;
  };
  std::vector<Group> groups;
  // Remembers the default of each type, so that many files of one type need a single lookup.
  std::unordered_map<KestroVfsMimeInfo*, glue::Ref<KestroVfsMimeApplication>> defaults;
  const auto database = kestro_vfs_mime_database_get_default();

  for (const auto& file : files) {
    KestroVfsMimeInfo* type = kestro_file_get_mime_info(file.get());
    // A new entry starts out empty, which is what triggers the lookup. The reference stays valid
    // because nothing else is inserted before the next file.
    auto& application = defaults[type];
    if (!application) application = kestro_vfs_mime_database_get_default_application(database.get(), type);
    if (!application) {
      // Only the first file without a default gets the chooser, and the files after it are left
      // alone. The groups collected so far are still started below.
      kestro_show_chooser_dialog(parent.get(), file.get(), true);
      break;
    }
    // Compares the applications and not the types, since several types can share one. With a.txt,
    // b.png and c.txt, and one editor and one viewer as defaults, the editor gets a.txt and c.txt
    // together and the viewer gets b.png.
    auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& candidate) {
      return kestro_vfs_mime_application_equal(candidate.application.get(), application.get());
    });
    // Inserting may move the vector's storage, so the iterator is taken anew from the result.
    if (group == groups.end()) group = groups.insert(group, {application, {}});
    group->paths.push_back(glue::retain(kestro_file_get_path(file.get())));
  }

  for (const Group& group : groups)
    run_handler(parent, KESTRO_VFS_MIME_HANDLER(group.application.get()), group.paths);
}

}  // namespace

// True for an empty list. kestro_launcher_action_open() can get there when only folders are
// selected, and execute_files() then has nothing to do.
bool kestro_launcher_all_executable(const KestroFileList& files) {
  return std::all_of(files.begin(), files.end(),
                     [](const auto& file) { return kestro_file_is_executable(file.get()); });
}

// The list is taken by value, as files that are not folders are dropped from it. The question
// counts what is left: three folders and a text file ask about 3 windows, one folder does not ask.
void kestro_launcher_open_directories(KestroLauncher* self, KestroFileList directories) {
  const KestroParent parent = parent_of(self);
  // Held by a reference of its own for as long as the loop needs it.
  const auto screen = self->state.screen ? self->state.screen : glue::retain(parent.screen());
  std::erase_if(directories, [](const auto& file) { return !kestro_file_is_directory(file.get()); });
  if (directories.size() > 1 && !confirm_windows(parent, static_cast<int>(directories.size()))) return;

  const bool in_new_process = kestro_preferences_get_boolean("in-new-process");
  for (const auto& directory : directories) {
    if (!in_new_process)
      kestro_application_open_window(kestro_application_get().get(), directory.get(), screen.get());
    else if (!open_in_new_process(parent, screen.get(), directory.get()))
      return;
  }
}

// Changes the folder of the present window only for exactly one folder, with a current directory
// and without forced new windows. Everything else goes on to kestro_launcher_open_directories().
void kestro_launcher_open_in_same_window(KestroLauncher* self, KestroFileList files) {
  const auto& s = self->state;
  if (files.size() == 1 && s.current_directory && !s.force_new_windows &&
      kestro_file_is_directory(files.front().get()))
    kestro_navigator_change_directory(KESTRO_NAVIGATOR(self), files.front().get());
  else
    kestro_launcher_open_directories(self, std::move(files));
}

void kestro_launcher_action_open(KestroLauncher* self) {
  // The copy holds a reference, so the handler outlives a change of open_handler while it runs.
  if (const auto handler = self->state.open_handler) return kestro_launcher_open_with(self, handler.get());

  KestroFileList directories;
  KestroFileList others;
  for (const auto& file : self->state.selected_files)
    (kestro_file_is_directory(file.get()) ? directories : others).push_back(file);
  // An empty selection also comes this way and opens nothing.
  if (others.empty() && !kestro_preferences_get_boolean("always-new-window"))
    return kestro_launcher_open_in_same_window(self, std::move(directories));

  // Taken before the folders are opened, because that may ask a question; from then on only local
  // values are used. Declining that question concerns the folders alone, and the other files are
  // still opened.
  const KestroParent parent = parent_of(self);
  kestro_launcher_open_directories(self, std::move(directories));
  if (kestro_launcher_all_executable(others))
    execute_files(parent, others);
  else
    open_with_default_applications(parent, others);
}

void kestro_launcher_open_with(KestroLauncher* self, KestroVfsMimeHandler* handler) {
  run_handler(parent_of(self), handler, kestro_file_list_to_path_list(self->state.selected_files));
}

void kestro_launcher_open_with_other(KestroLauncher* self) {
  if (self->state.selected_files.empty()) return;
  // A copy that keeps the file alive while the dialog is open, even if the selection changes.
  const auto file = self->state.selected_files.files().front();
  kestro_show_chooser_dialog(parent_of(self).get(), file.get(), true);
}

// Shared by the menu, which tests whether the folder exists, and by the action that creates the
// links, so that both mean the same place.
glue::Ref<KestroVfsPath> kestro_launcher_desktop_folder() {
  return kestro_vfs_path_relative(kestro_vfs_path_get_for_home().get(), "Desktop");
}

void kestro_launcher_send_to_desktop(KestroLauncher* self) {
  const auto desktop = kestro_launcher_desktop_folder();
  kestro_application_link_into(kestro_application_get().get(), parent_of(self).get(),
                               kestro_file_list_to_path_list(self->state.selected_files), desktop.get(),
                               nullptr);
}

void kestro_launcher_send_to_volume(KestroLauncher* self, KestroVfsVolume* volume) {
  const KestroParent parent = parent_of(self);
  // The paths are collected before mounting, so what is copied is the selection at the time of the
  // click.
  const KestroVfsPathList paths = kestro_file_list_to_path_list(self->state.selected_files);
  glue::Error error;
  if (!kestro_vfs_volume_is_mounted(volume) &&
      !kestro_vfs_volume_mount(volume, GTK_WIDGET(parent.window()), error.out())) {
    kestro_dialogs_show_error(parent.get(), error.get(), _("Failed to mount \"%s\""),
                              kestro_vfs_volume_get_name(volume));
  } else if (KestroVfsPath* mount_point = kestro_vfs_volume_get_mount_point(volume)) {
    kestro_application_copy_into(kestro_application_get().get(), parent.get(), paths, mount_point, nullptr);
  }
}
