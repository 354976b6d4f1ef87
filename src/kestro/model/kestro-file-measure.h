// Sizes, times, owners and modes for sorting and summing a whole folder. Measuring costs one stat per file,
// a fraction of completing its record, and leaves the record lazy but with true values in those fields.
#pragma once

#include <atomic>
#include <functional>

#include "glue/source.h"
#include "kestro/model/kestro-file.h"

// Whether those fields of kestro_file_peek_info can be trusted.
bool kestro_file_is_measured(const KestroFile* file);

// These wait for the disk. A file that cannot be read measures 0 throughout.
void kestro_file_measure(KestroFile* file);
void kestro_file_list_measure(const KestroFileList& files);

// What the disk said about one file.
struct KestroFileMeasurement {
  glue::Ref<KestroVfsPath> path;
  gint64 size = 0;
  time_t atime = 0;
  time_t mtime = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  KestroVfsFileMode mode{};
};

// Measures files on a worker thread. Destroying it, also from `done`, abandons the rest.
class KestroBackgroundMeasure {
 public:
  // `done` is called on the main thread when the files have their measures.
  KestroBackgroundMeasure(KestroFileList files, std::function<void()> done);
  ~KestroBackgroundMeasure();

 private:
  void work();
  void finish();

  KestroFileList files_;
  std::function<void()> done_;
  std::atomic<bool> cancelled_ = false;
  GThread* thread_ = nullptr;

  // The worker's, until it has been joined.
  std::vector<KestroFileMeasurement> measurements_;
  glue::Source finished_;
};
