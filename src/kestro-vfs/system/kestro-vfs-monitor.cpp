#include "kestro-vfs/system/kestro-vfs-monitor.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "glue/glue.h"
#include "glue/room.h"
#include "kestro-vfs/system/kestro-vfs-inotify.h"

namespace {

using Handle = KestroVfsMonitorHandle;

constexpr guint kFedDelayMs = 10;
constexpr guint kKernelDelayMs = 200;

// A longer queue is delivered in portions, so that the windows stay alive while a job keeps feeding.
constexpr gint64 kMaxDispatchMicroseconds = 50'000;

// A batch goes out at this size or age, well within the delay of fed events.
constexpr size_t kBatchSize = 64;
constexpr gint64 kBatchMicroseconds = 5'000;

// One file as one handle sees it. The handle may have been removed meanwhile, which its id tells.
struct Subject {
  const Handle* handle;
  uint64_t handle_id;
  glue::Ref<KestroVfsPath> path;

  bool operator==(const Subject& other) const {
    return handle_id == other.handle_id && kestro_vfs_path_equal(path.get(), other.path.get());
  }
};

struct SubjectHash {
  size_t operator()(const Subject& subject) const noexcept {
    return kestro_vfs_path_hash(subject.path.get()) + subject.handle_id;
  }
};

struct Notification {
  Subject subject;
  KestroVfsMonitorEvent event;
  uint64_t serial;
};

// First in, first out. An event that the latest one of its subject already covers is left out: a repeat,
// or a change of what is still to be announced as created, since whoever hears of the creation reads the
// file then. An earlier one does not count, or created, deleted, created would end as deleted.
class NotificationQueue {
 public:
  bool empty() const { return items_.empty(); }
  uint64_t first_serial() const { return items_.front().serial; }
  uint64_t last_serial() const { return last_serial_; }

  void push(Subject subject, KestroVfsMonitorEvent event) {
    const Notification*& latest = latest_[subject];
    if (latest && (latest->event == event || (latest->event == KESTRO_VFS_MONITOR_EVENT_CREATED &&
                                              event == KESTRO_VFS_MONITOR_EVENT_CHANGED)))
      return;
    items_.push_back({std::move(subject), event, ++last_serial_});
    latest = &items_.back();
  }

  Notification pop() {
    const auto latest = latest_.find(items_.front().subject);
    if (latest->second == &items_.front()) latest_.erase(latest);
    Notification first = std::move(items_.front());
    items_.pop_front();
    // Neither the buckets nor the deque's map shrink, and a job that deletes a million files fills both.
    if (items_.empty() && latest_.bucket_count() > kFewBuckets) {
      glue::empty_out(items_);
      glue::empty_out(latest_);
    }
    return first;
  }

 private:
  static constexpr size_t kFewBuckets = 1024;

  std::deque<Notification> items_;
  std::unordered_map<Subject, const Notification*, SubjectHash> latest_;
  uint64_t last_serial_ = 0;
};

}  // namespace

struct KestroVfsMonitor {
  GObject parent;
  struct State {
    std::mutex lock;  // guards all the rest
    std::unordered_map<const Handle*, std::shared_ptr<Handle>> handles;
    std::unordered_multimap<const KestroVfsPath*, Handle*, KestroVfsPathHash, KestroVfsPathEqual>
        handles_by_path;
    uint64_t last_handle_id = 0;

    NotificationQueue queue;
    uint64_t delivered_serial = 0;
    std::condition_variable delivered;
    glue::Source dispatch_timer;
    guint dispatch_delay = 0;

    std::optional<KestroVfsInotify> inotify;
    glue::Source inotify_watch;
  } state;
};
GLUE_DEFINE_TYPE(KestroVfsMonitor, kestro_vfs_monitor, G_TYPE_OBJECT)

namespace {

void dispatch(KestroVfsMonitor* self);

// The lock is held for this function and the next two.
void schedule_dispatch(KestroVfsMonitor* self, guint delay) {
  auto& s = self->state;
  if (s.dispatch_timer && s.dispatch_delay <= delay) return;
  s.dispatch_delay = delay;
  s.dispatch_timer = glue::timeout(G_PRIORITY_DEFAULT, delay, [self] { dispatch(self); });
}

void enqueue(KestroVfsMonitor* self, const Handle* handle, KestroVfsMonitorEvent event,
             std::string_view entry, guint delay) {
  auto path = entry.empty() ? handle->path : _kestro_vfs_path_child(handle->path.get(), entry);
  self->state.queue.push({handle, handle->id, std::move(path)}, event);
  schedule_dispatch(self, delay);
}

void read_kernel_events(KestroVfsMonitor* self) {
  auto& s = self->state;
  if (s.inotify->read_events()) {
    for (const auto& item : s.handles) {
      s.inotify->renew(item.second.get());
      enqueue(self, item.first, KESTRO_VFS_MONITOR_EVENT_CHANGED, {}, kKernelDelayMs);
    }
  }
  if (s.inotify->fd() < 0) s.inotify_watch.reset();
}

void dispatch(KestroVfsMonitor* self) {
  const auto keep = glue::retain(self);
  auto& s = self->state;
  const gint64 deadline = g_get_monotonic_time() + kMaxDispatchMicroseconds;
  std::unique_lock guard(s.lock);
  // A job feeds its change after the kernel has seen it. Read first, so that the kernel's own reports of it
  // meet the fed event in the queue and merge with it. What is queued from here on waits for the next
  // round, for the same reason.
  if (s.inotify_watch) read_kernel_events(self);
  const uint64_t last = s.queue.last_serial();
  while (!s.queue.empty() && s.queue.first_serial() <= last && g_get_monotonic_time() < deadline) {
    const auto [subject, event, serial] = s.queue.pop();
    const auto found = s.handles.find(subject.handle);
    if (found != s.handles.end() && found->second->id == subject.handle_id) {
      // The callback may remove its own handle, whose destruction may in turn call the monitor.
      auto handle = found->second;
      guard.unlock();
      handle->callback(event, handle->path.get(), subject.path.get());
      handle.reset();
      guard.lock();
    }
    s.delivered_serial = std::max(s.delivered_serial, serial);
  }
  // A timer that was set meanwhile may be due already, and would leave the main loop no pause.
  s.dispatch_timer.reset();
  if (!s.queue.empty()) schedule_dispatch(self, kFedDelayMs);
  s.delivered.notify_all();
}

bool is_never_watched(const KestroVfsPath* path) {
  if (!kestro_vfs_path_is_local(path)) return false;
  const std::string name = kestro_vfs_path_dup_string(path);
  return name.starts_with("/proc/") || name.starts_with("/dev/");
}

}  // namespace

static void kestro_vfs_monitor_class_init(KestroVfsMonitorClass*) {}

static void kestro_vfs_monitor_init(KestroVfsMonitor* self) {
  auto& s = self->state;
  s.inotify.emplace([self](const Handle* handle, KestroVfsMonitorEvent event, std::string_view entry) {
    enqueue(self, handle, event, entry, kKernelDelayMs);
  });
  if (s.inotify->fd() < 0) return;
  s.inotify_watch = glue::watch_input(G_PRIORITY_DEFAULT, s.inotify->fd(), [self] {
    const std::lock_guard guard(self->state.lock);
    read_kernel_events(self);
    return true;
  });
}

glue::Ref<KestroVfsMonitor> kestro_vfs_monitor_get_default() {
  return glue::shared_instance<KestroVfsMonitor>(kestro_vfs_monitor_get_type());
}

Handle* kestro_vfs_monitor_add_fso(KestroVfsMonitor* monitor, KestroVfsPath* path,
                                   KestroVfsMonitorCallback callback, bool directory) {
  g_return_val_if_fail(KESTRO_VFS_IS_MONITOR(monitor), nullptr);
  g_return_val_if_fail(callback != nullptr, nullptr);
  g_return_val_if_fail(path != nullptr, nullptr);
  if (is_never_watched(path)) return nullptr;

  auto& s = monitor->state;
  const std::lock_guard guard(s.lock);
  // The new handle may share a kernel watch, and is not to hear of what happened before its time.
  read_kernel_events(monitor);
  const auto handle = std::make_shared<Handle>(
      Handle{++s.last_handle_id, glue::retain(path), std::move(callback), directory});
  s.handles.emplace(handle.get(), handle);
  s.handles_by_path.emplace(path, handle.get());
  s.inotify->add(handle.get());
  return handle.get();
}

Handle* kestro_vfs_monitor_add_directory(KestroVfsMonitor* monitor, KestroVfsPath* path,
                                         KestroVfsMonitorCallback callback) {
  return kestro_vfs_monitor_add_fso(monitor, path, std::move(callback), true);
}

Handle* kestro_vfs_monitor_add_file(KestroVfsMonitor* monitor, KestroVfsPath* path,
                                    KestroVfsMonitorCallback callback) {
  return kestro_vfs_monitor_add_fso(monitor, path, std::move(callback), false);
}

void kestro_vfs_monitor_remove(KestroVfsMonitor* monitor, Handle* handle) {
  g_return_if_fail(KESTRO_VFS_IS_MONITOR(monitor));
  if (!handle) return;
  auto& s = monitor->state;
  std::shared_ptr<Handle>
      removed;  // outlives the guard: what the callback owns may call the monitor as it goes
  const std::lock_guard guard(s.lock);
  g_return_if_fail(s.handles.contains(handle));
  removed = std::move(s.handles.extract(handle).mapped());
  const auto [first, last] = s.handles_by_path.equal_range(handle->path.get());
  s.handles_by_path.erase(
      std::find_if(first, last, [handle](const auto& item) { return item.second == handle; }));
  s.inotify->remove(handle);
}

KestroVfsPath* kestro_vfs_monitor_handle_get_path(const Handle* handle) {
  g_return_val_if_fail(handle != nullptr, nullptr);
  return handle->path.get();
}

namespace {

// The lock is held.
void enqueue_fed(KestroVfsMonitor* self, KestroVfsMonitorEvent event, KestroVfsPath* path) {
  auto& s = self->state;
  for (auto [item, last] = s.handles_by_path.equal_range(path); item != last; ++item)
    enqueue(self, item->second, event, {}, kFedDelayMs);

  KestroVfsPath* folder = kestro_vfs_path_get_parent(path);
  if (!folder) return;
  for (auto [item, last] = s.handles_by_path.equal_range(folder); item != last; ++item) {
    if (item->second->is_directory)
      enqueue(self, item->second, event, kestro_vfs_path_get_name_view(path), kFedDelayMs);
  }
}

// What a thread has fed during its batch and not yet handed over, all for one monitor.
struct Batch {
  int depth = 0;
  glue::Ref<KestroVfsMonitor> monitor;
  std::vector<std::pair<KestroVfsMonitorEvent, glue::Ref<KestroVfsPath>>> events;
  gint64 started = 0;

  void flush() {
    if (events.empty()) return;
    {
      const std::lock_guard guard(monitor->state.lock);
      for (const auto& [event, path] : events) enqueue_fed(monitor.get(), event, path.get());
    }
    events.clear();
    monitor.reset();
  }
};

thread_local Batch batch;

}  // namespace

void kestro_vfs_monitor_feed(KestroVfsMonitor* monitor, KestroVfsMonitorEvent event, KestroVfsPath* path) {
  g_return_if_fail(KESTRO_VFS_IS_MONITOR(monitor));
  g_return_if_fail(event <= KESTRO_VFS_MONITOR_EVENT_DELETED);
  g_return_if_fail(path != nullptr);
  if (batch.depth == 0) {
    const std::lock_guard guard(monitor->state.lock);
    return enqueue_fed(monitor, event, path);
  }

  if (batch.monitor != monitor) batch.flush();
  if (batch.events.empty()) {
    batch.monitor = glue::retain(monitor);
    batch.started = g_get_monotonic_time();
  }
  batch.events.emplace_back(event, glue::retain(path));
  if (batch.events.size() >= kBatchSize) batch.flush();
  KestroVfsMonitorBatch::flush(true);
}

KestroVfsMonitorBatch::KestroVfsMonitorBatch() {
  ++batch.depth;
}

KestroVfsMonitorBatch::~KestroVfsMonitorBatch() {
  if (--batch.depth == 0) batch.flush();
}

void KestroVfsMonitorBatch::flush(bool only_if_old) {
  if (!only_if_old || g_get_monotonic_time() - batch.started >= kBatchMicroseconds) batch.flush();
}

void kestro_vfs_monitor_feed(KestroVfsMonitorEvent event, KestroVfsPath* path) {
  kestro_vfs_monitor_feed(kestro_vfs_monitor_get_default().get(), event, path);
}

void kestro_vfs_monitor_wait(KestroVfsMonitor* monitor) {
  g_return_if_fail(KESTRO_VFS_IS_MONITOR(monitor));
  batch.flush();
  auto& s = monitor->state;
  std::unique_lock guard(s.lock);
  s.delivered.wait(guard, [&s, awaited = s.queue.last_serial()] { return s.delivered_serial >= awaited; });
}

KestroVfsWatch::KestroVfsWatch(KestroVfsPath* path, KestroVfsMonitorCallback callback, bool directory)
    : monitor_(kestro_vfs_monitor_get_default()),
      handle_(kestro_vfs_monitor_add_fso(monitor_.get(), path, std::move(callback), directory)) {}

KestroVfsWatch KestroVfsWatch::directory(KestroVfsPath* path, KestroVfsMonitorCallback callback) {
  return {path, std::move(callback), true};
}

KestroVfsWatch KestroVfsWatch::file(KestroVfsPath* path, KestroVfsMonitorCallback callback) {
  return {path, std::move(callback), false};
}

void KestroVfsWatch::reset() {
  if (const auto monitor = std::move(monitor_))
    kestro_vfs_monitor_remove(monitor.get(), std::exchange(handle_, nullptr));
}
