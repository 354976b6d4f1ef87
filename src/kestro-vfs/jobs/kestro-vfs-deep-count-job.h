// A job that totals the size and the number of files and folders below a path.
//
//   "status-ready" (guint64 total_size, guint file_count, guint folder_count, guint unreadable_folder_count)
//       Comes at most every 250 ms while counting, and with the final totals unless "error" comes instead.
#pragma once

#include "kestro-vfs/jobs/kestro-vfs-job.h"

#define KESTRO_VFS_TYPE_DEEP_COUNT_JOB (kestro_vfs_deep_count_job_get_type())
GLUE_DECLARE_TYPE(KestroVfsDeepCountJob, kestro_vfs_deep_count_job, KESTRO_VFS, DEEP_COUNT_JOB)

// The job is not launched yet.
glue::Ref<KestroVfsJob> kestro_vfs_deep_count_job_new(KestroVfsPath* path, KestroVfsDeepCountFlags flags);
