// A job that runs one function.
#pragma once

#include <functional>

#include "kestro-vfs/jobs/kestro-vfs-job.h"

#define KESTRO_VFS_TYPE_SIMPLE_JOB (kestro_vfs_simple_job_get_type())
GLUE_DECLARE_TYPE(KestroVfsSimpleJob, kestro_vfs_simple_job, KESTRO_VFS, SIMPLE_JOB)

// Runs on a pool thread, so it must own what it uses. When it returns false, its error is emitted.
using KestroVfsSimpleJobFunc = std::function<bool(KestroVfsJob* job, GError** error)>;

glue::Ref<KestroVfsJob> kestro_vfs_simple_job_launch(KestroVfsSimpleJobFunc body);
