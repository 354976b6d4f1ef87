// What the running library holds for its own parts.
#pragma once

#include "kestro-vfs/mime/kestro-vfs-mime-info.h"

struct KestroVfsMimeDatabase;

struct KestroVfsShared {
  glue::Ref<KestroVfsMimeDatabase> mime_database;
  glue::Ref<KestroVfsMimeInfo> inode_directory;
  glue::Ref<KestroVfsMimeInfo> application_x_desktop;
  glue::Ref<KestroVfsMimeInfo> application_x_executable;
  glue::Ref<KestroVfsMimeInfo> application_x_shellscript;
  glue::Ref<KestroVfsMimeInfo> application_octet_stream;
};

// Filled between kestro_vfs_init and kestro_vfs_shutdown, and readable from any thread meanwhile.
const KestroVfsShared& _kestro_vfs_shared();
