#include "kestro/views/kestro-clipboard-manager.h"

#include <memory>
#include <unordered_set>

#include "glue/glue.h"
#include "glue/room.h"
#include "kestro/app/kestro-application.h"
#include "kestro/dialogs/kestro-dialogs.h"
#include "kestro/model/kestro-file-monitor.h"
#include "kestro/model/kestro-icon-renderer.h"
#include "kestro/views/kestro-dnd.h"

struct KestroClipboardManager {
  GObject parent;
  struct State {
    glue::Ref<GtkClipboard> clipboard;
    glue::Connection owner_changed;
    bool can_paste = false;

    // What this process has put on the clipboard, in the order in which it is handed out.
    KestroFileList files;
    bool files_cutted = false;
    std::unordered_set<const KestroFile*> remaining;  // those of `files` that have not been destroyed

    // One handler on the relay instead of one on each of perhaps 100,000 files.
    glue::Ref<KestroFileMonitor> file_monitor;
    glue::Connection file_destroyed;

    ~State() {
      if (clipboard) g_object_set_data(G_OBJECT(clipboard.get()), kDataKey, nullptr);
    }
    static constexpr const char* kDataKey = "kestro-clipboard-manager";
  } state;
};

struct KestroClipboardManagerClass {
  GObjectClass parent;
  void (*changed)(KestroClipboardManager* manager);
};

GLUE_DEFINE_TYPE(KestroClipboardManager, kestro_clipboard_manager, G_TYPE_OBJECT)

namespace {

using Manager = KestroClipboardManager;

constexpr const char* kCopiedFiles = "x-special/gnome-copied-files";
constexpr std::string_view kCopyLine = "copy\n";
constexpr std::string_view kCutLine = "cut\n";
enum Target : guint { kTargetCopiedFiles, kTargetText };

GdkAtom copied_files_atom() {
  return gdk_atom_intern_static_string(kCopiedFiles);
}

Manager* find_manager(GdkDisplay* display) {
  return glue::get_data<Manager>(gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD),
                                 Manager::State::kDataKey);
}

// The manager is kept alive until the clipboard has answered.
void request(Manager* self, GdkAtom target, std::function<void(GtkSelectionData*)> receive) {
  struct Request {
    glue::Ref<Manager> manager;
    std::function<void(GtkSelectionData*)> receive;
  };
  gtk_clipboard_request_contents(
      self->state.clipboard.get(), target,
      [](GtkClipboard*, GtkSelectionData* data, gpointer pending) {
        std::unique_ptr<Request>(static_cast<Request*>(pending))->receive(data);
      },
      new Request{glue::retain(self), std::move(receive)});
}

bool lists_copied_files(GtkSelectionData* data) {
  GdkAtom* targets = nullptr;
  int count = 0;
  if (!gtk_selection_data_get_targets(data, &targets, &count)) return false;
  const auto owned = glue::own(reinterpret_cast<char*>(targets));
  return std::find(targets, targets + count, copied_files_atom()) != targets + count;
}

void check_targets(Manager* self) {
  request(self, gdk_atom_intern_static_string("TARGETS"), [self](GtkSelectionData* data) {
    self->state.can_paste = lists_copied_files(data);
    g_signal_emit_by_name(self, "changed");
    g_object_notify(G_OBJECT(self), "can-paste");
  });
}

void check_targets_unless_notified(Manager* self) {
  if (!gdk_display_supports_selection_notification(gtk_clipboard_get_display(self->state.clipboard.get())))
    check_targets(self);
}

void release_files(Manager* self) {
  glue::empty_out(self->state.remaining);
  const KestroFileList released = std::exchange(self->state.files, {});
}

void serve(GtkClipboard*, GtkSelectionData* data, guint target, gpointer owner) {
  const auto& s = KESTRO_CLIPBOARD_MANAGER(owner)->state;
  KestroVfsPathList paths;
  for (const auto& file : s.files)
    if (s.remaining.contains(file.get())) paths.push_back(glue::retain(kestro_file_get_path(file.get())));

  std::string text = kestro_vfs_path_list_to_string(paths);
  if (target == kTargetCopiedFiles) text.insert(0, s.files_cutted ? kCutLine : kCopyLine);
  kestro_selection_data_set_bytes(data, text);
}

void take_clipboard(Manager* self, const KestroFileList& files, bool cut) {
  static const GtkTargetEntry kTargets[] = {{const_cast<char*>(kCopiedFiles), 0, kTargetCopiedFiles},
                                            {const_cast<char*>("UTF8_STRING"), 0, kTargetText}};
  auto& s = self->state;
  release_files(self);
  if (gtk_clipboard_set_with_owner(
          s.clipboard.get(), kTargets, std::size(kTargets), serve,
          [](GtkClipboard*, gpointer owner) { release_files(KESTRO_CLIPBOARD_MANAGER(owner)); },
          G_OBJECT(self))) {
    s.files_cutted = cut;
    s.files.assign(files.rbegin(), files.rend());
    s.remaining.reserve(files.size());
    for (const auto& file : files) s.remaining.insert(file.get());
  }
  check_targets_unless_notified(self);
}

// Unlike gtk_clipboard_clear, this also takes the clipboard from another program.
void clear_clipboard(Manager* self) {
  gtk_selection_owner_set_for_display(gtk_clipboard_get_display(self->state.clipboard.get()), nullptr,
                                      GDK_SELECTION_CLIPBOARD, GDK_CURRENT_TIME);
}

bool skip_line(std::string_view& text, std::string_view line) {
  if (text.size() < line.size() || g_ascii_strncasecmp(text.data(), line.data(), line.size()) != 0)
    return false;
  text.remove_prefix(line.size());
  return true;
}

void paste(Manager* self, std::string_view text, KestroVfsPath* folder, GtkWidget* parent,
           GClosure* new_files, KestroPasteMode mode) {
  const bool cut = !skip_line(text, kCopyLine) && skip_line(text, kCutLine);
  const auto paths = kestro_vfs_path_list_from_string(text, nullptr);
  if (!paths || paths->empty()) {
    kestro_dialogs_show_error(parent, nullptr, _("There is nothing on the clipboard to paste"));
    return;
  }

  if (cut) clear_clipboard(self);
  const auto start = mode == KESTRO_PASTE_LINKS ? kestro_application_link_into
                     : cut                      ? kestro_application_move_into
                                                : kestro_application_copy_into;
  start(kestro_application_get().get(), parent, *paths, folder, new_files);
}

}  // namespace

static void kestro_clipboard_manager_class_init(KestroClipboardManagerClass* klass) {
  glue::install_properties<Manager>(
      klass, {{g_param_spec_boolean("can-paste", "can-paste", "can-paste", FALSE, glue::kReadable),
               kestro_clipboard_manager_get_can_paste}});
  g_signal_new("changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
               offsetof(KestroClipboardManagerClass, changed), nullptr, nullptr, nullptr, G_TYPE_NONE, 0);

  kestro_icon_renderer_set_cut_test([](GdkDisplay* display, KestroFile* file) {
    Manager* manager = find_manager(display);
    return manager && kestro_clipboard_manager_has_cutted_file(manager, file);
  });
}

static void kestro_clipboard_manager_init(KestroClipboardManager* self) {
  auto& s = self->state;
  s.file_monitor = kestro_file_monitor_get_default();
  s.file_destroyed = glue::connect(s.file_monitor.get(), "file-destroyed",
                                   [self](KestroFile* file) { self->state.remaining.erase(file); });
}

glue::Ref<KestroClipboardManager> kestro_clipboard_manager_get_for_display(GdkDisplay* display) {
  if (Manager* existing = find_manager(display)) return glue::retain(existing);

  auto manager = glue::adopt(glue::create<Manager>(KESTRO_TYPE_CLIPBOARD_MANAGER));
  Manager* self = manager.get();
  auto& s = self->state;
  s.clipboard = glue::retain(gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD));
  g_object_set_data(G_OBJECT(s.clipboard.get()), Manager::State::kDataKey, self);
  s.owner_changed = glue::connect(s.clipboard.get(), "owner-change", [self] { check_targets(self); });
  check_targets(self);
  return manager;
}

bool kestro_clipboard_manager_get_can_paste(KestroClipboardManager* manager) {
  return manager->state.can_paste;
}

bool kestro_clipboard_manager_has_cutted_file(KestroClipboardManager* manager, const KestroFile* file) {
  return manager->state.files_cutted && manager->state.remaining.contains(file);
}

void kestro_clipboard_manager_copy_files(KestroClipboardManager* manager, const KestroFileList& files) {
  take_clipboard(manager, files, false);
}

void kestro_clipboard_manager_cut_files(KestroClipboardManager* manager, const KestroFileList& files) {
  take_clipboard(manager, files, true);
}

void kestro_clipboard_manager_paste_files(KestroClipboardManager* manager, KestroVfsPath* target_folder,
                                          GtkWidget* parent, GClosure* new_files_closure,
                                          KestroPasteMode mode) {
  auto closure = glue::retain(new_files_closure);
  if (closure) g_closure_sink(closure.get());
  request(manager, copied_files_atom(),
          [manager, folder = glue::retain(target_folder), widget = glue::Weak(parent), closure,
           mode](GtkSelectionData* data) {
            paste(manager, kestro_selection_data_get_text(data), folder.get(), widget.get(), closure.get(),
                  mode);
            check_targets_unless_notified(manager);
          });
}
