/*
 * Keeps the process running while it has toplevels, and opens folders, files and the bulk renamer.
 * Each toplevel enters one list through kestro_application_take_window(), and its "destroy" signal
 * leads to forget_window(), which removes it and quits the main loop once the list is empty and
 * the daemon flag is off. Setting up clears away leftover files before the preferences and
 * shortcuts are loaded; disposing saves the shortcuts before it destroys the remaining windows.
 * Names from a caller pass through resolve_names(), and nothing is opened unless all of them lead
 * to a file.
 */
#include <algorithm>
#include <ctime>

#include "kestro/app/kestro-application-private.h"
#include "kestro/app/kestro-file-launch.h"
#include "kestro/app/kestro-launcher.h"
#include "kestro/app/kestro-progress-dialog.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/model/kestro-util.h"
#include "kestro/renamer/kestro-renamer-dialog.h"
#include "kestro/window/kestro-window.h"
#include "libmivo4util/mivo-atomic-file.h"
#include "libmivo4util/mivo-resource.h"
#include "libmivo4util/mivo-utils.h"
#include "qel/qel-gtk-extensions.h"

GLUE_DEFINE_TYPE(KestroApplication, kestro_application, G_TYPE_OBJECT)

namespace {

// Erasing the entry comes first, so that both checks below see only what is left. It also drops
// the connection whose handler is running at that moment; after that only the parameters are used,
// not what the handler captured.
void forget_window(KestroApplication* self, GtkWidget* window) {
  auto& s = self->state;
  std::erase_if(s.toplevels, [window](const auto& toplevel) { return toplevel.window == window; });
  // Once the last progress dialog has gone, its timer would only wake the program, and would show the next
  // job's dialog before that job had its delay.
  if (std::ranges::none_of(s.toplevels,
                           [](const auto& toplevel) { return KESTRO_IS_PROGRESS_DIALOG(toplevel.window); }))
    s.progress_timer.reset();
  // A window can come and go before the main loop starts.
  if (s.toplevels.empty() && !s.daemon && gtk_main_level() > 0) gtk_main_quit();
}

// Absolute names and URIs are used as they are, and the rest is joined to the working directory:
// "a.txt" in "/tmp" becomes "/tmp/a.txt".
glue::Ref<KestroFile> resolve_name(const std::string& working_directory, const std::string& name,
                                   GError** error) {
  if (g_path_is_absolute(name.c_str()) || kestro_util_looks_like_an_uri(name))
    return kestro_file_get_for_uri(name, error);
  return kestro_file_get_for_uri(
      glue::take_string(g_build_filename(working_directory.c_str(), name.c_str(), nullptr)), error);
}

// Stops at the first name that fails, so the result's size is that name's index.
KestroFileList resolve_names(const std::string& working_directory, const std::vector<std::string>& names,
                             GError** error) {
  KestroFileList files;
  for (const std::string& name : names) {
    auto file = resolve_name(working_directory, name, error);
    // `error` keeps the reason. If the second of three names is bad, the result holds one file,
    // and names[1] is the one to report.
    if (!file) break;
    files.push_back(std::move(file));
  }
  return files;
}

// The loop takes the newest window afresh each time, because destroying one may remove several
// entries. It ends only because each "destroy" reaches forget_window(), so the connections must
// still be in place. GObject may dispose an object more than once; a second run finds no windows
// left.
void dispose(GObject* object) {
  auto& s = KESTRO_APPLICATION(object)->state;
  if (s.accel_map) s.accel_map->save();
  s.volume_hooks.reset();
  s.progress_timer.reset();

  // Destroying a window takes its dialogs along, which then leave the list by themselves.
  s.daemon = true;
  while (!s.toplevels.empty()) gtk_widget_destroy(s.toplevels.back().window);
  G_OBJECT_CLASS(kestro_application_parent_class)->dispose(object);
}

}  // namespace

static void kestro_application_class_init(KestroApplicationClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = dispose;
  glue::install_properties<KestroApplication>(
      klass,
      {{g_param_spec_boolean("daemon", "daemon", "daemon", FALSE, glue::kReadWrite | G_PARAM_EXPLICIT_NOTIFY),
        kestro_application_get_daemon, [](KestroApplication* self, bool daemon) {
          // With G_PARAM_EXPLICIT_NOTIFY GObject does not announce a change by itself, so that is
          // left to this call. The setter does not quit the main loop, even if the flag goes off
          // when there are no windows.
          glue::update_property(self, "daemon", self->state.daemon, daemon);
        }}});
}

namespace {

// A process killed while it replaced a settings file leaves the sibling that it was writing.
void remove_leftovers() {
  // A file is named where the folder is shared with other programs, so that only the siblings of
  // that file are considered.
  const struct {
    MivoResourceType type;
    const char* folder;
    const char* name;  // null for every file of the folder
  } kShared[] = {
      {MIVO_RESOURCE_CONFIG, "Kestro/", nullptr},
      {MIVO_RESOURCE_CONFIG, "mivo4/", "helpers.rc"},
      {MIVO_RESOURCE_DATA, "applications/", "defaults.list"},
  };
  for (const auto& shared : kShared) {
    // A folder without a location has nothing to clear and is skipped.
    if (const auto folder = mivo_resource_save_location(shared.type, shared.folder, false))
      mivo_atomic_file_remove_leftovers(*folder, glue::or_empty(shared.name));
  }
  mivo_atomic_file_remove_leftovers(mivo_get_homedir(), ".gtk-bookmarks");
}

}  // namespace

// Leftovers go first, before KestroAccelMapFile reads its file from one of the folders concerned.
static void kestro_application_init(KestroApplication* self) {
  auto& s = self->state;
  remove_leftovers();
  qel_gtk_guard_grabs();
  s.preferences = kestro_preferences_get();
  s.accel_map.emplace();

  s.volume_manager = kestro_vfs_volume_manager_get_default();
  // The type of the volume manager is known only at run time and may lack the signal, in which
  // case the lookup gives 0 and there are no hooks.
  if (g_signal_lookup("device-added", G_OBJECT_TYPE(s.volume_manager.get())))
    s.volume_hooks.emplace(s.volume_manager.get());
}

glue::Ref<KestroApplication> kestro_application_get() {
  return glue::shared_instance<KestroApplication>(KESTRO_TYPE_APPLICATION);
}

bool kestro_application_get_daemon(KestroApplication* self) {
  return self->state.daemon;
}

// The pointers are borrowed. A window destroyed later leaves the application's list, but not a
// vector returned before.
std::vector<GtkWidget*> kestro_application_get_windows(KestroApplication* self) {
  std::vector<GtkWidget*> windows;
  for (const auto& toplevel : self->state.toplevels)
    if (KESTRO_IS_WINDOW(toplevel.window)) windows.push_back(toplevel.window);
  return windows;
}

bool kestro_application_has_windows(KestroApplication* self) {
  return !self->state.toplevels.empty();
}

void kestro_application_take_window(KestroApplication* self, GtkWindow* window) {
  // A group of its own keeps one window's modal dialogs from blocking the others. The window holds it.
  if (!gtk_window_get_transient_for(window))
    gtk_window_group_add_window(glue::adopt(gtk_window_group_new()).get(), window);

  GtkWidget* widget = GTK_WIDGET(window);
  // The list holds plain pointers without a reference; the "destroy" handler removes each before
  // it can dangle. `self` stays valid for the handler, since dispose() destroys all the windows
  // that are left.
  self->state.toplevels.push_back(
      {widget, glue::connect(widget, "destroy", [self, widget] { forget_window(self, widget); })});
}

GtkWidget* kestro_application_open_window(KestroApplication* self, KestroFile* directory, GdkScreen* screen) {
  // The random number tells apart windows that are opened within the same second.
  const std::string role = glue::format("Kestro-%u-%u", static_cast<unsigned>(time(nullptr)), g_random_int());
  // The extra reference keeps the object valid to the end of this function, even if the window is
  // destroyed on the way.
  const auto window = glue::retain(glue::create<KestroWindow>(
      KESTRO_TYPE_WINDOW, "role", role.c_str(), "screen", screen ? screen : gdk_screen_get_default()));
  kestro_application_take_window(self, GTK_WINDOW(window.get()));

  kestro_window_set_current_directory(window.get(), directory);
  // A refused folder shows only in that the window has none. The window was never shown, but
  // destroying it still goes through forget_window(), which quits a running main loop if it was
  // the only toplevel of a process that is no daemon.
  if (!kestro_window_get_current_directory(window.get())) {
    gtk_widget_destroy(GTK_WIDGET(window.get()));
    return nullptr;
  }
  gtk_widget_show(GTK_WIDGET(window.get()));
  return GTK_WIDGET(window.get());
}

GtkWidget* kestro_application_open_folder(KestroApplication* self, KestroFile* directory, GdkScreen* screen) {
  // The first window stays in this process, or every new process would only start another.
  const bool running = kestro_application_has_windows(self) || self->state.daemon;
  if (!running || !kestro_preferences_get_boolean("in-new-process"))
    return kestro_application_open_window(self, directory, screen);

  kestro_launcher_open_file(kestro_launcher_new(true, screen).get(), directory, false);
  return nullptr;
}

bool kestro_application_bulk_rename(KestroApplication*, const std::string& working_directory,
                                    const std::vector<std::string>& names, bool standalone, GdkScreen* screen,
                                    bool allow_new_process, GError** error) {
  const auto directory = kestro_file_get_for_uri(working_directory, error);
  if (!directory) return false;
  const KestroFileList files = resolve_names(working_directory, names, error);
  // resolve_names() has already set `error`, and the dialog has not been opened yet.
  if (files.size() < names.size()) return false;

  kestro_show_renamer_dialog(screen, directory.get(), files, standalone, allow_new_process);
  return true;
}

bool kestro_application_process_filenames(KestroApplication*, const std::string& working_directory,
                                          const std::vector<std::string>& names, GdkScreen* screen,
                                          GError** error) {
  // Kept apart from `error`, since the reason is needed twice: for the user's dialog and, with the
  // name in front, for the caller.
  glue::Error failure;
  const KestroFileList files = resolve_names(working_directory, names, failure.out());
  if (files.size() < names.size()) {
    const std::string name = glue::take_string(g_filename_display_name(names[files.size()].c_str()));
    kestro_dialogs_show_error(screen, failure.get(), _("Failed to open \"%s\""), name.c_str());
    g_set_error(error, failure->domain, failure->code, _("Failed to open \"%s\": %s"), name.c_str(),
                failure.message());
    return false;
  }

  for (const auto& file : files) {
    if (kestro_file_launch(file.get(), screen, failure.out())) continue;
    kestro_dialogs_show_error(screen, failure.get(), _("Failed to open \"%s\""),
                              kestro_file_get_display_name(file.get()));
    // The files after the first failure are not launched. The result is still true, because the
    // names were all resolved and the user has been told; leaving here also means that `failure`
    // is not filled twice.
    break;
  }
  return true;
}
