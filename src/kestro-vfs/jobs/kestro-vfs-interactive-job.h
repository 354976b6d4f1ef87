// The base of the jobs that may ask the user questions.
#pragma once

#include "kestro-vfs/jobs/kestro-vfs-job-private.h"

#define KESTRO_VFS_TYPE_INTERACTIVE_JOB (kestro_vfs_interactive_job_get_type())
GLUE_DECLARE_TYPE(KestroVfsInteractiveJob, kestro_vfs_interactive_job, KESTRO_VFS, INTERACTIVE_JOB)

struct KestroVfsInteractiveJob {
  KestroVfsJob parent;
};

struct KestroVfsInteractiveJobClass : KestroVfsJobClass {};
