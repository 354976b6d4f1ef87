#include "kestro-vfs/system/kestro-vfs-inotify.h"

#include <sys/inotify.h>
#include <sys/stat.h>

#include <algorithm>

#include "glue/flags.h"

namespace {

constexpr uint32_t kAppeared = IN_CREATE | IN_MOVED_TO;
constexpr uint32_t kVanished = IN_DELETE | IN_MOVED_FROM;
constexpr uint32_t kNameChanges = kAppeared | kVanished | IN_DELETE_SELF | IN_MOVE_SELF;

// A busy writer must not keep the main loop here.
constexpr int kMaxReadsAtOnce = 64;

KestroVfsMonitorEvent event_for(uint32_t mask) {
  if (mask & kAppeared) return KESTRO_VFS_MONITOR_EVENT_CREATED;
  return mask & kVanished ? KESTRO_VFS_MONITOR_EVENT_DELETED : KESTRO_VFS_MONITOR_EVENT_CHANGED;
}

bool is_missing(int reason) {
  return reason == ENOENT || reason == ENOTDIR;
}

// A dangling link is still a file, but no longer a folder.
bool file_exists(const KestroVfsMonitorHandle* handle) {
  const std::string name = kestro_vfs_path_dup_string(handle->path.get());
  struct stat status;
  return (handle->is_directory ? stat : lstat)(name.c_str(), &status) == 0 || !is_missing(errno);
}

}  // namespace

KestroVfsInotify::KestroVfsInotify(Report report)
    : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), report_(std::move(report)) {}

void KestroVfsInotify::add(Handle* handle) {
  if (!fd_ || !kestro_vfs_path_is_local(handle->path.get())) return;
  // The folders first, so that a file that appears in between is not missed.
  watch_ancestors(handle);
  handle->own_watch = start_watch(handle->path.get(), kNameChanges | IN_MODIFY);
  if (handle->own_watch >= 0) watches_[handle->own_watch].own.insert(handle);
  handle->exists = handle->own_watch >= 0 || file_exists(handle);
}

std::vector<int> KestroVfsInotify::descriptors_of(const Handle* handle) {
  std::vector<int> descriptors{handle->own_watch};
  for (const auto& ancestor : handle->ancestors) descriptors.push_back(ancestor.watch);
  return descriptors;
}

void KestroVfsInotify::stop_all_unused(const std::vector<int>& descriptors) {
  for (const int descriptor : descriptors) stop_if_unused(descriptor);
}

void KestroVfsInotify::remove(Handle* handle) {
  const auto descriptors = descriptors_of(handle);
  detach(handle);
  stop_all_unused(descriptors);
}

void KestroVfsInotify::renew(Handle* handle) {
  // Watches that are needed again stay in place throughout, or their pending events would be lost.
  const auto descriptors = descriptors_of(handle);
  detach(handle);
  add(handle);
  stop_all_unused(descriptors);
}

int KestroVfsInotify::start_watch(const KestroVfsPath* path, uint32_t mask) const {
  return inotify_add_watch(fd_.get(), kestro_vfs_path_dup_string(path).c_str(),
                           mask | IN_MASK_ADD | IN_EXCL_UNLINK);
}

void KestroVfsInotify::watch_ancestors(Handle* handle, int retries) {
  const KestroVfsPath* path = handle->path.get();
  bool missed = false;  // a folder below could not be watched because it was not there
  for (const KestroVfsPath* entry = path; entry->parent; entry = entry->parent) {
    // A folder that is missing or not ours to read is passed over: those above it still tell.
    const int descriptor = start_watch(entry->parent, kNameChanges | IN_ONLYDIR);
    if (descriptor < 0) {
      missed = missed || is_missing(errno);
      continue;
    }

    Watch& watch = watches_[descriptor];
    if (missed && retries > 0 && handle->ancestors.empty() &&
        g_file_test(kestro_vfs_path_dup_string(entry).c_str(), G_FILE_TEST_IS_DIR)) {
      // The missing folder was made just before this watch could see it. Another program may keep making
      // and removing it, so this is tried a few times only.
      watch_ancestors(handle, retries - 1);
      stop_if_unused(descriptor);
      return;
    }
    const std::string_view name = kestro_vfs_path_get_name_view(entry);
    auto found = watch.outer.find(name);
    if (found == watch.outer.end()) found = watch.outer.try_emplace(std::string(name)).first;
    found->second.insert(handle);
    handle->ancestors.push_back({descriptor, entry});
  }
}

void KestroVfsInotify::detach(Handle* handle) {
  if (const auto found = watches_.find(std::exchange(handle->own_watch, -1)); found != watches_.end())
    found->second.own.erase(handle);
  for (const auto& ancestor : std::exchange(handle->ancestors, {})) {
    const auto found = watches_.find(ancestor.watch);
    if (found == watches_.end()) continue;
    auto& outer = found->second.outer;
    const auto entry = outer.find(kestro_vfs_path_get_name_view(ancestor.entry));
    if (entry == outer.end()) continue;
    entry->second.erase(handle);
    if (entry->second.empty()) outer.erase(entry);
  }
}

void KestroVfsInotify::stop_if_unused(int descriptor) {
  const auto found = watches_.find(descriptor);
  if (found == watches_.end() || !found->second.own.empty() || !found->second.outer.empty()) return;
  watches_.erase(found);
  // This fails when the file has gone and taken the watch along, which is as good.
  inotify_rm_watch(fd_.get(), descriptor);
}

void KestroVfsInotify::renew_and_report(Handle* handle) {
  const bool existed = handle->exists;
  renew(handle);
  if (handle->exists)
    report_(handle, existed ? KESTRO_VFS_MONITOR_EVENT_CHANGED : KESTRO_VFS_MONITOR_EVENT_CREATED, {});
  else if (existed)
    report_(handle, KESTRO_VFS_MONITOR_EVENT_DELETED, {});
}

void KestroVfsInotify::handle_entry_event(int descriptor, const Watch& watch, uint32_t mask,
                                          std::string_view entry) {
  for (Handle* handle : watch.own) {
    if (handle->is_directory) report_(handle, event_for(mask), entry);
  }
  if (mask & IN_MODIFY) return;

  // Renewing changes the watch, and may end it.
  const auto found = watch.outer.find(entry);
  if (found == watch.outer.end()) return;
  const std::vector<Handle*> affected(found->second.begin(), found->second.end());
  for (Handle* handle : affected) {
    const auto& nearest = handle->ancestors.front();
    if (nearest.watch == descriptor && nearest.entry == handle->path.get()) {
      report_(handle, event_for(mask), {});
      renew(handle);
    } else {
      // A folder on the way has come, gone or been replaced, and the name may now lead elsewhere.
      renew_and_report(handle);
    }
  }
}

void KestroVfsInotify::handle_own_event(const Watch& watch, uint32_t mask) {
  if (mask & IN_MODIFY) {
    for (Handle* handle : watch.own) report_(handle, KESTRO_VFS_MONITOR_EVENT_CHANGED, {});
    return;
  }
  // The inode was deleted, moved or unmounted. Its name may have passed to another one already.
  std::vector<Handle*> affected(watch.own.begin(), watch.own.end());
  for (const auto& item : watch.outer)
    affected.insert(affected.end(), item.second.begin(), item.second.end());
  for (Handle* handle : affected) renew_and_report(handle);
}

bool KestroVfsInotify::read_events() {
  bool overflowed = false;
  alignas(inotify_event) char buffer[16384];
  for (int round = 0; fd_ && round < kMaxReadsAtOnce; ++round) {
    const ssize_t size = fd_.read(buffer, sizeof buffer);
    if (size < 0 && errno != EAGAIN) (void)fd_.close();
    if (size <= 0) break;

    // The kernel hands out whole events only, each padded to keep the next one aligned.
    for (const char* next = buffer; next < buffer + size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(next);
      next += sizeof *event + event->len;
      if (event->mask & IN_Q_OVERFLOW) overflowed = true;
      const auto found = watches_.find(event->wd);
      if (found == watches_.end()) continue;
      if (event->len > 0)
        handle_entry_event(event->wd, found->second, event->mask, event->name);
      else
        handle_own_event(found->second, event->mask);
    }
  }
  return overflowed;
}
