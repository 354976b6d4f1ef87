// A long file operation. Its body runs on a pool thread; all its signals are emitted on the main thread.
//
//   KestroVfsJobResponse "ask" (const char* message, KestroVfsJobResponse choices)
//   KestroVfsJobResponse "ask-replace" (KestroVfsInfo* source, KestroVfsInfo* target)
//       The first handler decides. Unanswered, "ask-replace" becomes an "ask", and "ask" cancels the job.
//   "error" (const GError* error)
//   "info-message" (const char* message), "percent" (double percent)
//       Only the latest value is delivered, and none once the body has returned.
//   bool "infos-ready" (const KestroVfsInfoList& infos)
//   "new-files" (const KestroVfsPathList& paths)
//       Comes after the file monitor has announced those files.
//   "finished" ()
//       Comes once and last, also after an error or a cancellation.
#pragma once

#include "glue/type.h"
#include "kestro-vfs/core/kestro-vfs-info.h"

#define KESTRO_VFS_TYPE_JOB (kestro_vfs_job_get_type())
GLUE_DECLARE_TYPE(KestroVfsJob, kestro_vfs_job, KESTRO_VFS, JOB)

// Starts the job and returns it; a job is launched only once. No signal is emitted before the main loop
// runs again, so handlers can be connected afterwards. The job keeps itself alive until "finished".
KestroVfsJob* kestro_vfs_job_launch(KestroVfsJob* job);

// Asks the body to stop soon. Both may be called from any thread.
void kestro_vfs_job_cancel(KestroVfsJob* job);
bool kestro_vfs_job_cancelled(const KestroVfsJob* job);

// For the start and stop of the library. Stopping runs the main loop until every job has finished.
void _kestro_vfs_job_init();
void _kestro_vfs_job_shutdown();
