/*
 * Starts the services of the layer in one fixed order and stops them in the reverse, so that each
 * one outlives those started after it. A count of starts lets pairs of init and shutdown nest, and
 * only the outermost pair does the work. What the parts share sits in one Library object. Its
 * holds, counted under a mutex, keep the teardown waiting once the jobs have ended.
 */
#include "kestro-vfs/kestro-vfs.h"

#include <condition_variable>
#include <mutex>

#include "kestro-vfs/io/kestro-vfs-io-trash.h"
#include "kestro-vfs/jobs/kestro-vfs-job.h"
#include "kestro-vfs/kestro-vfs-private.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"
#include "kestro-vfs/system/extra-prefix.h"
#include "kestro-vfs/system/kestro-vfs-monitor.h"
#include "libmivo4util/mivo-i18n.h"

namespace {

constexpr int kMaxUnusedThreads = 4;

struct Library {
  std::atomic<int> starts = 0;
  glue::Ref<KestroVfsMonitor> monitor;
  KestroVfsShared shared;
  std::mutex holding;
  std::condition_variable let_go;
  int holds = 0;  // under `holding`
};

// Never destroyed: a process may exit while jobs still run.
Library& library() {
  static auto& instance = *new Library;
  return instance;
}

KestroVfsShared load_shared() {
  const auto database = kestro_vfs_mime_database_get_default();
  const auto type = [&](const char* name) { return kestro_vfs_mime_database_get_info(database.get(), name); };
  return {
      .mime_database = database,
      .inode_directory = type("inode/directory"),
      .application_x_desktop = type("application/x-desktop"),
      .application_x_executable = type("application/x-executable"),
      .application_x_shellscript = type("application/x-shellscript"),
      .application_octet_stream = type("application/octet-stream"),
  };
}

}  // namespace

const KestroVfsShared& _kestro_vfs_shared() {
  return library().shared;
}

void kestro_vfs_init() {
  // The old count is tested, so a second start finds 1 and returns.
  if (library().starts++ > 0) return;
  mivo_textdomain(GETTEXT_PACKAGE, extra_prefix_get_dir(EXTRA_PREFIX_LOCALEDIR).c_str(), "UTF-8");
  _kestro_vfs_path_init();
  library().monitor = kestro_vfs_monitor_get_default();
  library().shared = load_shared();
  kestro_vfs_io_trash_setup();
  _kestro_vfs_job_init();
  g_thread_pool_set_max_unused_threads(kMaxUnusedThreads);
}

void kestro_vfs_shutdown() {
  g_return_if_fail(library().starts > 0);
  if (--library().starts > 0) return;
  // Jobs end first, while the trash, the shared types and the monitor are still up for them.
  _kestro_vfs_job_shutdown();
  {
    std::unique_lock lock(library().holding);
    // The condition is tested before the first sleep, so without holds this passes at once.
    library().let_go.wait(lock, [] { return library().holds == 0; });
  }
  kestro_vfs_io_trash_teardown();
  library().shared = {};
  library().monitor.reset();
  _kestro_vfs_path_shutdown();
}

void kestro_vfs_hold() {
  const std::lock_guard lock(library().holding);
  ++library().holds;
}

void kestro_vfs_let_go() {
  {
    const std::lock_guard lock(library().holding);
    --library().holds;
  }
  // The mutex is free by now, so the woken thread need not wait for it.
  library().let_go.notify_all();
}
