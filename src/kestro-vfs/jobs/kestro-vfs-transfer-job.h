// The job that copies and moves, also into and out of the trash.
//
// Whatever fails, and whenever the job is cancelled or the process dies, no content is lost: a source is
// removed only after its own copy is complete, and a target only gives way to a complete replacement that
// the user agreed to.
#pragma once

#include "kestro-vfs/jobs/kestro-vfs-job.h"

#define KESTRO_VFS_TYPE_TRANSFER_JOB (kestro_vfs_transfer_job_get_type())
GLUE_DECLARE_TYPE(KestroVfsTransferJob, kestro_vfs_transfer_job, KESTRO_VFS, TRANSFER_JOB)

// Sources and targets are paired by position; a root among them is refused. The job is not launched yet.
[[nodiscard]] glue::Ref<KestroVfsJob> kestro_vfs_transfer_job_new(const KestroVfsPathList& source_path_list,
                                                                  const KestroVfsPathList& target_path_list,
                                                                  bool move, GError** error);
// The same with each source going into `folder` under its own name; the job names the targets itself.
[[nodiscard]] glue::Ref<KestroVfsJob> kestro_vfs_transfer_job_new_into(KestroVfsPathList source_path_list,
                                                                       KestroVfsPath* folder, bool move,
                                                                       GError** error);
