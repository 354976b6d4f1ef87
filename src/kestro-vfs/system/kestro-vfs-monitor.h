// Reports changes of watched files and folders: those that the kernel sees and those that the program feeds
// in. Events are collected for a moment, freed of repetitions and delivered in order on the main thread.
// All functions may be called on any thread, and from a callback.
#pragma once

#include <functional>

#include "glue/type.h"
#include "kestro-vfs/core/kestro-vfs-path.h"

GLUE_DECLARE_TYPE(KestroVfsMonitor, kestro_vfs_monitor, KESTRO_VFS, MONITOR)

struct KestroVfsMonitorHandle;

// The event path is the watched path itself or, for a folder, one of its entries.
using KestroVfsMonitorCallback =
    std::function<void(KestroVfsMonitorEvent event, KestroVfsPath* handle_path, KestroVfsPath* event_path)>;

glue::Ref<KestroVfsMonitor> kestro_vfs_monitor_get_default();

// These return null for what is never watched: everything below /proc and /dev. A path in the trash sees
// only fed events. A local file stays watched when it is replaced, and need not exist yet.
[[nodiscard]] KestroVfsMonitorHandle* kestro_vfs_monitor_add_directory(KestroVfsMonitor* monitor,
                                                                       KestroVfsPath* path,
                                                                       KestroVfsMonitorCallback callback);
[[nodiscard]] KestroVfsMonitorHandle* kestro_vfs_monitor_add_file(KestroVfsMonitor* monitor,
                                                                  KestroVfsPath* path,
                                                                  KestroVfsMonitorCallback callback);
[[nodiscard]] KestroVfsMonitorHandle* kestro_vfs_monitor_add_fso(KestroVfsMonitor* monitor,
                                                                 KestroVfsPath* path,
                                                                 KestroVfsMonitorCallback callback,
                                                                 bool directory);

// Events that are still queued for the handle are dropped. Accepts null.
void kestro_vfs_monitor_remove(KestroVfsMonitor* monitor, KestroVfsMonitorHandle* handle);

KestroVfsPath* kestro_vfs_monitor_handle_get_path(const KestroVfsMonitorHandle* handle);

// Tells the handles of the path, and the directory handles of its parent.
void kestro_vfs_monitor_feed(KestroVfsMonitor* monitor, KestroVfsMonitorEvent event, KestroVfsPath* path);

// Feeds the default monitor.
void kestro_vfs_monitor_feed(KestroVfsMonitorEvent event, KestroVfsPath* path);

// Blocks until everything fed so far has been delivered, this thread's batch included. Never call it on the
// main thread.
void kestro_vfs_monitor_wait(KestroVfsMonitor* monitor);

// While one lives, what its thread feeds goes to the monitor in groups, which spares a busy job the monitor's
// lock for every file. A group goes out once it is full or a few milliseconds old, before the thread waits
// for the monitor or the main thread, and when the batch ends. Batches nest.
class KestroVfsMonitorBatch {
 public:
  KestroVfsMonitorBatch();
  ~KestroVfsMonitorBatch();
  KestroVfsMonitorBatch(const KestroVfsMonitorBatch&) = delete;
  KestroVfsMonitorBatch& operator=(const KestroVfsMonitorBatch&) = delete;

  // Hands over what this thread has fed, now or, with `only_if_old`, if it has waited long enough.
  static void flush(bool only_if_old = false);
};

// A handle of the default monitor that is removed when it is replaced or destroyed.
class KestroVfsWatch {
 public:
  KestroVfsWatch() = default;
  KestroVfsWatch(KestroVfsWatch&& other) noexcept
      : monitor_(std::move(other.monitor_)), handle_(std::exchange(other.handle_, nullptr)) {}
  ~KestroVfsWatch() { reset(); }

  KestroVfsWatch& operator=(KestroVfsWatch other) noexcept {
    std::swap(monitor_, other.monitor_);
    std::swap(handle_, other.handle_);
    return *this;
  }

  [[nodiscard]] static KestroVfsWatch directory(KestroVfsPath* path, KestroVfsMonitorCallback callback);
  [[nodiscard]] static KestroVfsWatch file(KestroVfsPath* path, KestroVfsMonitorCallback callback);

  explicit operator bool() const { return handle_ != nullptr; }
  void reset();

 private:
  KestroVfsWatch(KestroVfsPath* path, KestroVfsMonitorCallback callback, bool directory);

  glue::Ref<KestroVfsMonitor> monitor_;
  KestroVfsMonitorHandle* handle_ = nullptr;
};
