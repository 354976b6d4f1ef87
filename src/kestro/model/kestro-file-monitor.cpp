#include "kestro/model/kestro-file-monitor.h"

#include <algorithm>

#include "glue/glue.h"

struct KestroFileMonitor {
  GObject parent;
  struct State {
    KestroFileList queue;  // collected while blocked, oldest first
    int block_count = 0;
    KestroFileMoves moves;  // to be told in one go
    glue::Source tell_moves;
  } state;
};
GLUE_DEFINE_TYPE(KestroFileMonitor, kestro_file_monitor, G_TYPE_OBJECT)

namespace {

guint file_changed_signal;
guint files_changed_signal;
guint file_destroyed_signal;
guint files_moved_signal;

// Null while nobody holds the relay, and so nobody listens.
gpointer relay = nullptr;

glue::Ref<KestroFileMonitor> existing_relay() {
  return glue::retain(static_cast<KestroFileMonitor*>(relay));
}

}  // namespace

static void kestro_file_monitor_class_init(KestroFileMonitorClass* klass) {
  const auto add_signal = [klass](const char* name, GType parameter) {
    return g_signal_new(name, G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST | G_SIGNAL_NO_HOOKS, 0, nullptr,
                        nullptr, nullptr, G_TYPE_NONE, 1, parameter);
  };
  file_changed_signal = add_signal("file-changed", KESTRO_TYPE_FILE);
  files_changed_signal = add_signal("files-changed", G_TYPE_POINTER);
  file_destroyed_signal = add_signal("file-destroyed", KESTRO_TYPE_FILE);
  files_moved_signal = add_signal("files-moved", G_TYPE_POINTER);
}

static void kestro_file_monitor_init(KestroFileMonitor* self) {
  relay = self;
  g_object_add_weak_pointer(G_OBJECT(self), &relay);
}

glue::Ref<KestroFileMonitor> kestro_file_monitor_get_default() {
  return relay ? existing_relay() : glue::adopt(glue::create<KestroFileMonitor>(KESTRO_TYPE_FILE_MONITOR));
}

void kestro_file_monitor_file_changed(KestroFile* file) {
  const auto self = existing_relay();
  if (!self) return;
  const KestroFileList files{glue::retain(file)};
  if (self->state.block_count == 0) g_signal_emit(self.get(), file_changed_signal, 0, file);
  kestro_file_monitor_files_changed(files);
}

void kestro_file_monitor_files_changed(const KestroFileList& files) {
  const auto self = existing_relay();
  if (!self) return;
  if (self->state.block_count > 0)
    self->state.queue.insert(self->state.queue.end(), files.begin(), files.end());
  else
    g_signal_emit(self.get(), files_changed_signal, 0, &files);
}

void kestro_file_monitor_file_destroyed(KestroFile* file) {
  if (const auto self = existing_relay()) g_signal_emit(self.get(), file_destroyed_signal, 0, file);
}

void kestro_file_monitor_files_moved(const KestroFileMoves& moves) {
  const auto self = existing_relay();
  if (!self) return;
  // A bulk rename moves one file at a time.
  auto& s = self->state;
  s.moves.insert(s.moves.end(), moves.begin(), moves.end());
  if (!s.tell_moves) {
    s.tell_moves = glue::idle(G_PRIORITY_HIGH_IDLE, [relay = self.get()] {
      const KestroFileMoves told = std::exchange(relay->state.moves, {});
      g_signal_emit(relay, files_moved_signal, 0, &told);
    });
  }
}

void kestro_file_monitor_set_blocked(bool blocked) {
  const auto self = kestro_file_monitor_get_default();
  auto& s = self->state;
  if (blocked) {
    ++s.block_count;
  } else if (s.block_count > 0 && --s.block_count == 0 && !s.queue.empty()) {
    KestroFileList batch = std::exchange(s.queue, {});
    std::reverse(batch.begin(), batch.end());
    kestro_file_monitor_files_changed(batch);
  }
}
