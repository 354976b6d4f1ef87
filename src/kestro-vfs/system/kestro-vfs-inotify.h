// The kernel's half of the file monitor. Not locked: the monitor guards it.
//
// The kernel watches inodes, whereas a handle stands for a name. So each handle watches the file that now
// has the name, and every existing folder above it up to the root: any of them tells when its entry on the
// way comes, goes or passes to another file, and so when the name may lead elsewhere. All handles that need
// the same inode share one kernel watch.
#pragma once

#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "glue/fd.h"
#include "glue/text.h"
#include "kestro-vfs/system/kestro-vfs-monitor.h"

struct KestroVfsMonitorHandle {
  uint64_t id;
  glue::Ref<KestroVfsPath> path;
  KestroVfsMonitorCallback callback;
  bool is_directory;

  // For KestroVfsInotify.
  struct Ancestor {
    int watch;
    const KestroVfsPath* entry;  // the entry of the watched folder on the way to `path`
  };

  int own_watch = -1;
  std::vector<Ancestor> ancestors;  // the nearest first
  bool exists = false;
};

class KestroVfsInotify {
 public:
  using Handle = KestroVfsMonitorHandle;

  // An empty entry name stands for the handle's own path.
  using Report = std::function<void(Handle* handle, KestroVfsMonitorEvent event, std::string_view entry)>;

  explicit KestroVfsInotify(Report report);

  // Negative when the kernel offers no notifications, or once reading has failed.
  int fd() const { return fd_.get(); }

  void add(Handle* handle);
  void remove(Handle* handle);

  // Reports a bounded portion of the pending events, and says whether some were lost.
  [[nodiscard]] bool read_events();

  // Finds the handle's file anew, after events were lost.
  void renew(Handle* handle);

 private:
  struct Watch {
    std::unordered_set<Handle*> own;
    // By the name of their entry on the way. A folder high up is on the way of many handles.
    glue::StringMap<std::unordered_set<Handle*>> outer;
  };

  int start_watch(const KestroVfsPath* path, uint32_t mask) const;
  void watch_ancestors(Handle* handle, int retries = 3);
  void stop_all_unused(const std::vector<int>& descriptors);
  static std::vector<int> descriptors_of(const Handle* handle);
  void detach(Handle* handle);
  void stop_if_unused(int descriptor);
  void renew_and_report(Handle* handle);
  void handle_entry_event(int descriptor, const Watch& watch, uint32_t mask, std::string_view entry);
  void handle_own_event(const Watch& watch, uint32_t mask);

  glue::Fd fd_;
  Report report_;
  std::unordered_map<int, Watch> watches_;
};
