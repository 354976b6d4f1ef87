// The bodies of the file operations that run as simple jobs; see kestro-vfs-operations.h.
#pragma once

#include <sys/types.h>

#include "kestro-vfs/jobs/kestro-vfs-job.h"

// Clears the bits of the mask, then sets those of the mode.
struct KestroVfsModeChange {
  KestroVfsFileMode mask;
  KestroVfsFileMode mode;
};

// In place of a user or group id that is not to change.
constexpr id_t KESTRO_VFS_KEEP_ID = static_cast<id_t>(-1);

bool kestro_vfs_io_jobs_create(KestroVfsJob* job, const KestroVfsPathList& paths, GError** error);
bool kestro_vfs_io_jobs_mkdir(KestroVfsJob* job, const KestroVfsPathList& paths, GError** error);
bool kestro_vfs_io_jobs_link(KestroVfsJob* job, const KestroVfsPathList& sources,
                             const KestroVfsPathList& targets, GError** error);
bool kestro_vfs_io_jobs_unlink(KestroVfsJob* job, const KestroVfsPathList& paths, GError** error);

// Removes the items for good as unlink does, for the worker of another kind of job.
void kestro_vfs_io_jobs_remove_trees(KestroVfsJob* job, const KestroVfsPathList& paths);

// These follow a link that they are given, but none that they find below it.
bool kestro_vfs_io_jobs_chmod(KestroVfsJob* job, const KestroVfsPathList& paths, KestroVfsModeChange folders,
                              KestroVfsModeChange files, bool recursive, GError** error);
bool kestro_vfs_io_jobs_chown(KestroVfsJob* job, const KestroVfsPathList& paths, uid_t uid, gid_t gid,
                              bool recursive, GError** error);
