/*
 * Wraps a function in a job: launching stores the body in a new job, whose execute handler calls
 * it and emits its error.
 */
#include "kestro-vfs/jobs/kestro-vfs-simple-job.h"

#include "glue/glue.h"
#include "kestro-vfs/jobs/kestro-vfs-interactive-job.h"

struct KestroVfsSimpleJob {
  KestroVfsInteractiveJob parent;
  struct State {
    KestroVfsSimpleJobFunc body;
  } state;
};
struct KestroVfsSimpleJobClass : KestroVfsInteractiveJobClass {};
GLUE_DEFINE_TYPE(KestroVfsSimpleJob, kestro_vfs_simple_job, KESTRO_VFS_TYPE_INTERACTIVE_JOB)

static void kestro_vfs_simple_job_class_init(KestroVfsSimpleJobClass* klass) {
  klass->execute = [](KestroVfsJob* job) {
    glue::Error error;
    // Only the return value decides failure: an error set alongside true is not emitted.
    if (!KESTRO_VFS_SIMPLE_JOB(job)->state.body(job, error.out())) _kestro_vfs_job_error(job, error.get());
  };
}

static void kestro_vfs_simple_job_init(KestroVfsSimpleJob*) {}

glue::Ref<KestroVfsJob> kestro_vfs_simple_job_launch(KestroVfsSimpleJobFunc body) {
  auto job = glue::adopt(glue::create<KestroVfsJob>(KESTRO_VFS_TYPE_SIMPLE_JOB));
  // Must come before the launch, after which a pool thread may call the body at once.
  KESTRO_VFS_SIMPLE_JOB(job.get())->state.body = std::move(body);
  return kestro_vfs_job_launch(job.get()) ? job : nullptr;
}
