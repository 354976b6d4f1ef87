/*
 * Keeps the actions and menus for opening and sending files fitted to a selection and a UI
 * manager. Interface calls and property writes end in the same setters, which store the value,
 * refit the menus where needed and notify. Changed defaults or volumes lead straight to a full
 * update. Changed files take a longer path: they are looked up in a sorted index of the selection,
 * their kinds are compared with those noted before, and a real difference schedules an update from
 * an idle. The index holds positions in the selection, so it must be dropped when the selection is
 * replaced.
 */
#include <algorithm>

#include "glue/actions.h"
#include "glue/room.h"
#include "kestro/app/kestro-launcher-private.h"
#include "kestro/model/kestro-stock.h"
#include "kestro/views/kestro-component.h"
#include "kestro/views/kestro-navigator.h"

namespace {

void navigator_init(KestroNavigatorIface* iface);
void component_init(KestroComponentIface* iface);

}  // namespace

GLUE_DEFINE_TYPE(KestroLauncher, kestro_launcher, G_TYPE_OBJECT, {KESTRO_TYPE_NAVIGATOR, navigator_init},
                 {KESTRO_TYPE_COMPONENT, component_init})

namespace {

// "open-with-menu" has no handler because it stands for a submenu. The two "Open With Other"
// entries share a handler but are separate actions, so that one can be hidden without the other.
const glue::Action<KestroLauncher> kActions[] = {
    {"open", GTK_STOCK_OPEN, N_("_Open"), "<control>O", nullptr, kestro_launcher_action_open},
    {"open-in-new-window", nullptr, N_("Open in New Window"), "<control><shift>O",
     N_("Open the selected directory in a new window"),
     [](KestroLauncher* self) { kestro_launcher_open_directories(self, self->state.selected_files); }},
    {"open-in-same-window", nullptr, N_("Open in Same Window"), nullptr,
     N_("Open the selected directory in the same window"),
     [](KestroLauncher* self) { kestro_launcher_open_in_same_window(self, self->state.selected_files); }},
    {"open-with-other", nullptr, N_("Open With Other _Application..."), nullptr,
     N_("Choose another application with which to open the selected file"), kestro_launcher_open_with_other},
    {"open-with-menu", nullptr, N_("Open With")},
    {"open-with-other-in-menu", nullptr, N_("Open With Other _Application..."), nullptr,
     N_("Choose another application with which to open the selected file"), kestro_launcher_open_with_other},
    {"sendto-desktop", KESTRO_STOCK_DESKTOP, "", nullptr, nullptr, kestro_launcher_send_to_desktop},
};

// Goes into both the File menu and the context menu.
constexpr const char* kMenuItems = R"(
  <placeholder name="placeholder-launcher">
    <menuitem action="open"/>
    <menuitem action="open-in-new-window"/>
    <menuitem action="open-in-same-window"/>
    <placeholder name="placeholder-applications"/>
    <menuitem action="open-with-other"/>
    <menu action="open-with-menu">
      <placeholder name="placeholder-applications"/>
      <separator/>
      <menuitem action="open-with-other-in-menu"/>
    </menu>
    <placeholder name="placeholder-actions"/>
  </placeholder>
  <menu action="sendto-menu">
    <placeholder name="placeholder-sendto-actions">
      <menuitem action="sendto-desktop"/>
    </placeholder>
  </menu>)";

// Needs `ui_manager` to be set. One merge id covers both copies of the items, so a single removal
// in unmerge_menus() takes both away. The update comes last, when the placeholders for generated
// items are there.
void merge_menus(KestroLauncher* self) {
  auto& s = self->state;
  gtk_ui_manager_insert_action_group(s.ui_manager.get(), s.action_group.get(), -1);
  const std::string definition =
      glue::format(R"(<ui><menubar name="main-menu"><menu action="file-menu">%s</menu></menubar>)"
                   R"(<popup action="file-context-menu">%s</popup></ui>)",
                   kMenuItems, kMenuItems);
  glue::Error error;
  s.merge_id = gtk_ui_manager_add_ui_from_string(s.ui_manager.get(), definition.c_str(), -1, error.out());
  // A merge id of 0 means that GTK rejected the definition. The text is fixed, so that is a
  // programming error, and g_error() ends the program.
  if (!s.merge_id) g_error("Failed to merge KestroLauncher menus: %s", error.message());
  kestro_launcher_update(self);
}

// Has to run while `ui_manager` is still the old manager. The waiting Send To update is cancelled
// first, so that it cannot fire for menus that are gone. The action group itself is kept for the
// next merge_menus().
void unmerge_menus(KestroLauncher* self) {
  auto& s = self->state;
  s.sendto_update.reset();
  s.generated.clear();
  s.open_handler.reset();
  gtk_ui_manager_remove_action_group(s.ui_manager.get(), s.action_group.get());
  gtk_ui_manager_remove_ui(s.ui_manager.get(), s.merge_id);
}

KestroFile* get_current_directory(KestroLauncher* self) {
  return self->state.current_directory.get();
}

void set_current_directory(KestroLauncher* self, KestroFile* directory) {
  self->state.current_directory = glue::retain(directory);
  g_object_notify(G_OBJECT(self), "current-directory");
}

const KestroSharedFileList& get_selected_files(KestroLauncher* self) {
  return self->state.selected_files;
}

// The menus are refitted before the notification, so whoever hears of the new selection finds the
// actions already matching it.
void set_selected_files(KestroLauncher* self, const KestroSharedFileList& files) {
  if (self->state.selected_files == files) return;
  self->state.selected_files = files;
  kestro_launcher_update(self);
  g_object_notify(G_OBJECT(self), "selected-files");
}

GtkUIManager* get_ui_manager(KestroLauncher* self) {
  return self->state.ui_manager.get();
}

// Unmerging works on the stored manager, so it comes before the new one is stored. Null just
// unmerges, which dispose() relies on.
void set_ui_manager(KestroLauncher* self, GtkUIManager* ui_manager) {
  auto& s = self->state;
  if (s.ui_manager == ui_manager) return;
  if (s.ui_manager) unmerge_menus(self);
  s.ui_manager = glue::retain(ui_manager);
  if (s.ui_manager) merge_menus(self);
  g_object_notify(G_OBJECT(self), "ui-manager");
}

void navigator_init(KestroNavigatorIface* iface) {
  iface->get_current_directory = [](KestroNavigator* self) {
    return get_current_directory(KESTRO_LAUNCHER(self));
  };
  iface->set_current_directory = [](KestroNavigator* self, KestroFile* directory) {
    set_current_directory(KESTRO_LAUNCHER(self), directory);
  };
}

void component_init(KestroComponentIface* iface) {
  iface->get_selected_files = [](KestroComponent* self) -> const KestroSharedFileList& {
    return get_selected_files(KESTRO_LAUNCHER(self));
  };
  iface->set_selected_files = [](KestroComponent* self, const KestroSharedFileList& files) {
    set_selected_files(KESTRO_LAUNCHER(self), files);
  };
  iface->get_ui_manager = [](KestroComponent* self) { return get_ui_manager(KESTRO_LAUNCHER(self)); };
  iface->set_ui_manager = [](KestroComponent* self, GtkUIManager* ui_manager) {
    set_ui_manager(KESTRO_LAUNCHER(self), ui_manager);
  };
}

// The index is sorted rather than hashed: that is quicker to build for a million, and needs no memory per
// file. It is sorted a run at a time, a few milliseconds' work, and a file is looked up with one search in
// each run.
constexpr size_t kIndexRun = 65'536;

// Adds the next run of the selection to the index.
void index_run(KestroLauncher* self) {
  // The length of the index doubles as the progress mark. For 200,000 files the runs begin at 0,
  // 65,536, 131,072 and 196,608; the last holds 3,392 entries and makes the index whole.
  // note_kind() counts on runs starting at multiples of `kIndexRun`.
  auto& s = self->state;
  const KestroFileList& selected = s.selected_files;
  auto& index = s.selected_index;
  if (index.empty()) index.reserve(selected.size());
  const size_t start = index.size();
  const size_t end = std::min(selected.size(), start + kIndexRun);
  for (size_t i = start; i < end; ++i) index.emplace_back(selected[i].get(), i);
  // Sorts just the new run. Pairs compare by address, then by position, so a file listed twice in
  // a run has its entries side by side.
  std::sort(index.begin() + static_cast<std::ptrdiff_t>(start), index.end());
  s.index_whole = end == selected.size();
}

// Returns whether the file is selected and its kind changed; if so, its kind is now the new one.
bool note_kind(KestroLauncher* self, const KestroFile* file) {
  auto& s = self->state;
  const auto& index = s.selected_index;
  bool changed = false;
  std::optional<KestroLauncherKind> kind;
  for (auto run = index.begin(); run != index.end();) {
    const auto run_end = run + std::min<std::ptrdiff_t>(kIndexRun, index.end() - run);
    // No position is below 0, so this lands on the file's first entry in the run, or on where it
    // would be.
    auto found = std::lower_bound(run, run_end, std::pair<const KestroFile*, size_t>(file, 0));
    // A file is found only while the selection holds it, so only then is it alive to be looked at.
    for (; found != run_end && found->first == file; ++found) {
      if (!kind) kind = kestro_launcher_kind_of(file);
      // The new kind is stored whether or not it differs, and the old one tells if there was a
      // change. A second report of the same change thus finds nothing new.
      changed |= std::exchange(s.selected_kinds[found->second], *kind) != *kind;
    }
    run = run_end;
  }
  return changed;
}

void check_changes(KestroLauncher* self, const std::vector<const KestroFile*>& files) {
  bool changed = false;
  // `|=` does not stop at the first change as `||` would: note_kind() has to run for each file,
  // since it also stores the new kind.
  for (const KestroFile* file : files) changed |= note_kind(self, file);
  // Records completed one by one tell of their files one by one; the menus look once for all of them,
  // before any further input.
  if (changed && !self->state.kinds_changed)
    self->state.kinds_changed =
        glue::idle(G_PRIORITY_HIGH, [self] { kestro_launcher_update_for_kinds(self); });
}

// Answers at once or puts the files off. Up to 65,536 selected files are indexed here in one run;
// a larger selection is indexed by an idle while the files wait. Once whole, the index serves
// later changes directly until it is forgotten.
void on_files_changed(KestroLauncher* self, const KestroFileList& files) {
  auto& s = self->state;
  if (s.selected_kinds.empty()) return;
  std::vector<const KestroFile*> changed;
  changed.reserve(files.size());
  // Bare addresses will do, since they are just compared until one is matched to a selected file.
  for (const auto& file : files) changed.push_back(file.get());
  if (!s.index_whole && s.selected_files.size() <= kIndexRun) index_run(self);  // all at once
  if (s.index_whole) {
    check_changes(self, changed);
    return;
  }
  s.changes_waiting.insert(s.changes_waiting.end(), changed.begin(), changed.end());
  if (s.index_more) return;
  // Each turn adds one run. True asks for another turn; false ends the idle, once the waiting
  // files have been swapped out and checked.
  s.index_more = glue::idle(G_PRIORITY_LOW, [self] {
    auto& s = self->state;
    index_run(self);
    if (!s.index_whole) return true;
    check_changes(self, std::exchange(s.changes_waiting, {}));
    return false;
  });
}

// Goes through the setters, so that menus and widget are let go as in normal use, while the action
// group still exists. GObject may dispose of an object more than once: the setters then find null,
// and the exchange keeps the icon factory from being removed twice. The idles must stop here,
// since their callbacks hold a bare pointer to the launcher.
void dispose(GObject* object) {
  auto* self = KESTRO_LAUNCHER(object);
  auto& s = self->state;
  set_current_directory(self, nullptr);
  set_ui_manager(self, nullptr);
  kestro_launcher_set_widget(self, nullptr);
  s.selected_files = {};
  s.selected_kinds.clear();
  kestro_launcher_forget_index(self);
  s.kinds_changed.reset();
  s.files_changed.reset();
  s.defaults_changed.reset();
  if (const auto icons = std::exchange(s.icon_factory, nullptr)) gtk_icon_factory_remove_default(icons.get());
  G_OBJECT_CLASS(kestro_launcher_parent_class)->dispose(object);
}

}  // namespace

static void kestro_launcher_class_init(KestroLauncherClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = dispose;
  glue::install_properties<KestroLauncher>(
      klass, {{"current-directory", get_current_directory, set_current_directory},
              {"selected-files", get_selected_files, set_selected_files},
              {"ui-manager", get_ui_manager, set_ui_manager},
              {g_param_spec_object("widget", "widget", "widget", GTK_TYPE_WIDGET, glue::kReadWrite),
               [](KestroLauncher* self) { return self->state.widget.get(); }, kestro_launcher_set_widget}});
}

static void kestro_launcher_init(KestroLauncher* self) {
  auto& s = self->state;
  s.action_group = glue::new_action_group("KestroLauncher");
  glue::add_actions(s.action_group.get(), self, kActions);

  s.icon_factory = glue::adopt(gtk_icon_factory_new());
  // GTK looks stock ids up in its default factories, which are shared by the whole process, so
  // dispose() has to take this one out again.
  gtk_icon_factory_add_default(s.icon_factory.get());

  s.sendto_model = kestro_sendto_model_get_default();
  s.volume_manager = kestro_vfs_volume_manager_get_default();
  // Defaults and volumes can alter the menus while the kinds of the selected files stay the same,
  // so these signals skip the comparison of kinds.
  const auto update = [self] { kestro_launcher_update(self); };
  s.file_monitor = kestro_file_monitor_get_default();
  s.files_changed = glue::connect(s.file_monitor.get(), "files-changed",
                                  [self](const KestroFileList& files) { on_files_changed(self, files); });
  s.mime_database = kestro_vfs_mime_database_get_default();
  s.defaults_changed = glue::connect(s.mime_database.get(), "changed", update);
  s.volume_connections = {glue::connect(s.volume_manager.get(), "volumes-added", update),
                          glue::connect(s.volume_manager.get(), "volumes-removed", update)};
}

glue::Ref<KestroLauncher> kestro_launcher_new(bool force_new_windows, GdkScreen* screen) {
  auto launcher = glue::adopt(glue::create<KestroLauncher>(KESTRO_TYPE_LAUNCHER));
  launcher->state.force_new_windows = force_new_windows;
  launcher->state.screen = glue::retain(screen);
  return launcher;
}

// Disconnects from the old widget before letting go of it. The reference would keep even a
// destroyed widget around, so "destroy" calls back here with null, and later dialogs get no dead
// parent.
void kestro_launcher_set_widget(KestroLauncher* self, GtkWidget* widget) {
  auto& s = self->state;
  s.widget_destroyed.reset();
  s.widget = glue::retain(widget);
  if (widget)
    s.widget_destroyed =
        glue::connect(widget, "destroy", [self] { kestro_launcher_set_widget(self, nullptr); });
  g_object_notify(G_OBJECT(self), "widget");
}

void kestro_launcher_open_file(KestroLauncher* self, KestroFile* file, bool same_window) {
  if (same_window)
    kestro_launcher_open_in_same_window(self, {glue::retain(file)});
  else
    kestro_launcher_open_directories(self, {glue::retain(file)});
}

// These four belong together. An idle left running would go on filling an index that was just
// emptied, and files left waiting would be checked without need.
void kestro_launcher_forget_index(KestroLauncher* self) {
  auto& s = self->state;
  glue::empty_out(s.selected_index);  // 16 bytes a file of what may have been a million
  s.index_whole = false;
  s.index_more.reset();
  glue::empty_out(s.changes_waiting);
}
