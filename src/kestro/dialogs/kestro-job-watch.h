// A running job together with a widget's handlers on it.
#pragma once

#include <vector>

#include "glue/connection.h"
#include "kestro-vfs/jobs/kestro-vfs-job.h"

// Replacing or destroying the watch silences the handlers; the job itself goes on unless it was cancelled.
class KestroJobWatch {
 public:
  KestroJobWatch() = default;
  explicit KestroJobWatch(glue::Ref<KestroVfsJob> job) : job_(std::move(job)) {}

  explicit operator bool() const { return static_cast<bool>(job_); }

  template <typename F>
  void on(const char* signal, F handler) {
    handlers_.push_back(glue::connect(job_.get(), signal, std::move(handler)));
  }

  // Stops the job, if there is one, and ends the watch.
  void cancel() {
    if (job_) kestro_vfs_job_cancel(job_.get());
    *this = {};
  }

 private:
  glue::Ref<KestroVfsJob> job_;
  std::vector<glue::Connection> handlers_;
};
