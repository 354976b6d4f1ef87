#include "kestro-vfs/jobs/kestro-vfs-interactive-job.h"

GLUE_DEFINE_ABSTRACT_TYPE(KestroVfsInteractiveJob, kestro_vfs_interactive_job, KESTRO_VFS_TYPE_JOB)

static void kestro_vfs_interactive_job_class_init(KestroVfsInteractiveJobClass*) {}

static void kestro_vfs_interactive_job_init(KestroVfsInteractiveJob*) {}
