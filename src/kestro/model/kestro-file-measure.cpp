#include "kestro/model/kestro-file-measure.h"

#include <sys/stat.h>

#include "kestro/model/kestro-file-private.h"
#include "kestro/model/kestro-parallel.h"

namespace {

// Like a complete record, this describes the target of a link unless the link dangles. On any thread.
void read_status(KestroFileMeasurement& measurement) {
  const auto name =
      _kestro_vfs_path_translate_dup_string(measurement.path.get(), KESTRO_VFS_PATH_SCHEME_FILE, nullptr);
  struct stat status;
  if (!name || (stat(name->c_str(), &status) != 0 && lstat(name->c_str(), &status) != 0)) return;
  measurement.size = status.st_size;
  measurement.atime = status.st_atime;
  measurement.mtime = status.st_mtime;
  measurement.uid = status.st_uid;
  measurement.gid = status.st_gid;
  measurement.mode = static_cast<KestroVfsFileMode>(status.st_mode & 07777);
}

// Leaves alone a file that has been completed or renamed meanwhile.
void apply(const KestroFileMeasurement& measurement, KestroFile* file) {
  if (kestro_file_is_measured(file) || file->state.path != measurement.path) return;
  KestroVfsInfo* info = kestro_file_edit_info(file);
  info->size = measurement.size;
  info->atime = measurement.atime;
  info->mtime = measurement.mtime;
  info->uid = measurement.uid;
  info->gid = measurement.gid;
  info->mode = measurement.mode;
  file->state.measured = true;
}

}  // namespace

bool kestro_file_is_measured(const KestroFile* file) {
  return file->state.measured || !kestro_file_is_lazy(file);
}

void kestro_file_measure(KestroFile* file) {
  if (kestro_file_is_measured(file)) return;
  KestroFileMeasurement measurement{file->state.path};
  read_status(measurement);
  apply(measurement, file);
}

void kestro_file_list_measure(const KestroFileList& files) {
  // The main thread takes part and does nothing else meanwhile, so each file has one thread to itself.
  kestro_parallel_for(files.size(), [&](size_t i) { kestro_file_measure(files[i].get()); });
}

KestroBackgroundMeasure::KestroBackgroundMeasure(KestroFileList files, std::function<void()> done)
    : files_(std::move(files)), done_(std::move(done)) {
  measurements_.reserve(files_.size());
  for (const auto& file : files_) measurements_.push_back({file->state.path});
  const auto run = [](gpointer self) -> gpointer {
    static_cast<KestroBackgroundMeasure*>(self)->work();
    return nullptr;
  };
  thread_ = g_thread_try_new("kestro-measure", run, this, nullptr);
  if (!thread_) work();
}

KestroBackgroundMeasure::~KestroBackgroundMeasure() {
  cancelled_ = true;
  if (thread_) g_thread_join(thread_);
}

void KestroBackgroundMeasure::work() {
  for (KestroFileMeasurement& measurement : measurements_) {
    if (cancelled_) return;
    read_status(measurement);
  }
  finished_ = glue::idle(G_PRIORITY_LOW, [this] { finish(); });
}

void KestroBackgroundMeasure::finish() {
  if (thread_) g_thread_join(std::exchange(thread_, nullptr));
  for (size_t i = 0; i < files_.size(); ++i) apply(measurements_[i], files_[i].get());
  std::exchange(done_, nullptr)();
}
