#include "kestro-vfs/jobs/kestro-vfs-deep-count-job.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "glue/fd.h"
#include "glue/glue.h"
#include "kestro-vfs/io/kestro-vfs-io-ops.h"
#include "kestro-vfs/io/kestro-vfs-io-trash.h"
#include "kestro-vfs/io/kestro-vfs-os.h"
#include "kestro-vfs/jobs/kestro-vfs-job-private.h"

struct KestroVfsDeepCountJob {
  KestroVfsJob parent;
  struct State {
    glue::Ref<KestroVfsPath> path;
    bool follow_links = false;
  } state;
};

struct KestroVfsDeepCountJobClass {
  KestroVfsJobClass parent;
  void (*status_ready)(KestroVfsJob* job, guint64 total_size, guint file_count, guint folder_count,
                       guint unreadable_folder_count);
};
GLUE_DEFINE_TYPE(KestroVfsDeepCountJob, kestro_vfs_deep_count_job, KESTRO_VFS_TYPE_JOB)

namespace {

constexpr guint kEntriesPerClockCheck = 128;
constexpr gint64 kReportInterval = 250 * G_TIME_SPAN_MILLISECOND;

guint status_ready_signal;

class Counter {
 public:
  Counter(KestroVfsJob* job, bool follow_links) : job_(job), follow_links_(follow_links) {}

  bool count(KestroVfsPath* path, GError** error) {
    if (kestro_vfs_path_is_local(path)) return count_item(path, error);

    // A trashed file has no entries to list.
    if (!kestro_vfs_path_is_root(path) && !kestro_vfs_io_ops_is_folder(path)) return count_item(path, error);
    ++folders_;
    const auto entries = kestro_vfs_io_trash_scan_folder(path, true, nullptr, error);
    return entries && std::all_of(entries->begin(), entries->end(), [&](const auto& entry) {
             return kestro_vfs_job_cancelled(job_) || count_item(entry.get(), error);
           });
  }

  void report() const {
    _kestro_vfs_job_emit(job_, status_ready_signal, size_, files_, folders_, unreadable_folders_);
  }

 private:
  bool count_item(KestroVfsPath* path, GError** error) {
    const auto file_name = kestro_vfs_io_ops_local_name(path, error);
    if (!file_name) return false;
    const auto place = kestro_vfs_os_reach(*file_name);
    struct stat status;
    if (!place || (fstatat(place->folder, place->name.c_str(), &status, 0) != 0 &&
                   fstatat(place->folder, place->name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)) {
      glue::set_errno_error(error, errno);
      return false;
    }
    if (!S_ISDIR(status.st_mode)) {
      size_ += status.st_size;
      ++files_;
    } else if (!walk(place->folder, place->name.c_str(), status)) {
      g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_IO, _("Failed to read folder contents"));
      return false;
    }
    return true;
  }

  // False when the folder cannot be opened.
  bool walk(int parent, const char* name, const struct stat& status) {
    glue::Fd descriptor(openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(descriptor ? fdopendir(descriptor.get()) : nullptr,
                                                     closedir);
    if (!folder) return false;
    const int fd = descriptor.release();

    open_folders_.emplace_back(status.st_dev, status.st_ino);
    while (const dirent* entry = kestro_vfs_job_cancelled(job_) ? nullptr : readdir(folder.get())) {
      const std::string_view entry_name = entry->d_name;
      if (entry_name == "." || entry_name == "..") continue;
      report_if_due();
      count_entry(fd, entry->d_name);
    }
    open_folders_.pop_back();
    return true;
  }

  void count_entry(int folder, const char* name) {
    struct stat status;
    if (fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return;
    const bool is_link = S_ISLNK(status.st_mode);
    if (struct stat target; is_link && fstatat(folder, name, &target, 0) == 0) status = target;

    size_ += status.st_size;
    if (!S_ISDIR(status.st_mode) || (is_link && (!follow_links_ || is_open(status))))
      ++files_;
    else if (walk(folder, name, status))
      ++folders_;
    else
      ++unreadable_folders_;
  }

  // A link to a folder that is being walked would lead round in a circle.
  bool is_open(const struct stat& status) const {
    return std::count(open_folders_.begin(), open_folders_.end(), std::pair{status.st_dev, status.st_ino}) >
           0;
  }

  void report_if_due() {
    if ((files_ + folders_ + unreadable_folders_) % kEntriesPerClockCheck != 0) return;
    const gint64 now = g_get_monotonic_time();
    if (now < next_report_) return;
    next_report_ = now + kReportInterval;
    report();
  }

  KestroVfsJob* job_;
  bool follow_links_;
  std::vector<std::pair<dev_t, ino_t>> open_folders_;
  gint64 next_report_ = 0;
  guint64 size_ = 0;
  guint files_ = 0;
  guint folders_ = 0;
  guint unreadable_folders_ = 0;
};

void execute(KestroVfsJob* job) {
  const auto& s = KESTRO_VFS_DEEP_COUNT_JOB(job)->state;
  Counter counter(job, s.follow_links);
  glue::Error error;
  if (counter.count(s.path.get(), error.out()))
    counter.report();
  else
    _kestro_vfs_job_error(job, error.get());
}

}  // namespace

static void kestro_vfs_deep_count_job_class_init(KestroVfsDeepCountJobClass* klass) {
  klass->parent.execute = execute;
  status_ready_signal =
      g_signal_new("status-ready", G_TYPE_FROM_CLASS(klass), G_SIGNAL_NO_HOOKS | G_SIGNAL_RUN_LAST,
                   G_STRUCT_OFFSET(KestroVfsDeepCountJobClass, status_ready), nullptr, nullptr, nullptr,
                   G_TYPE_NONE, 4, G_TYPE_UINT64, G_TYPE_UINT, G_TYPE_UINT, G_TYPE_UINT);
}

static void kestro_vfs_deep_count_job_init(KestroVfsDeepCountJob*) {}

glue::Ref<KestroVfsJob> kestro_vfs_deep_count_job_new(KestroVfsPath* path, KestroVfsDeepCountFlags flags) {
  auto job = glue::adopt(glue::create<KestroVfsJob>(KESTRO_VFS_TYPE_DEEP_COUNT_JOB));
  auto& s = KESTRO_VFS_DEEP_COUNT_JOB(job.get())->state;
  s.path = glue::retain(path);
  s.follow_links = flags & KESTRO_VFS_DEEP_COUNT_FLAGS_FOLLOW_SYMLINKS;
  return job;
}
