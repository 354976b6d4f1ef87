// Holds the volumes of the system. The only implementation so far has no backend and never has one.
// Main thread only.
//
// Signals: "volumes-added" and "volumes-removed" (const KestroVfsVolumeList&); "volume-mounted",
// "volume-pre-unmount" and "volume-unmounted" (KestroVfsVolume*).
#pragma once

#include <unordered_map>

#include "glue/connection.h"
#include "kestro-vfs/core/kestro-vfs-info.h"
#include "kestro-vfs/system/kestro-vfs-volume.h"

GLUE_DECLARE_TYPE(KestroVfsVolumeManager, kestro_vfs_volume_manager, KESTRO_VFS, VOLUME_MANAGER)
GLUE_DECLARE_TYPE(KestroVfsVolumeManagerNone, kestro_vfs_volume_manager_none, KESTRO_VFS, VOLUME_MANAGER_NONE)

struct KestroVfsVolumeManager {
  GObject parent;
  struct State {
    KestroVfsVolumeList volumes;  // newest first
    std::unordered_map<KestroVfsVolume*, std::vector<glue::Connection>> relays;
  } state;
};

struct KestroVfsVolumeManagerClass {
  GObjectClass parent;

  KestroVfsVolume* (*get_volume_by_info)(KestroVfsVolumeManager* manager, const KestroVfsInfo* info);
};

glue::Ref<KestroVfsVolumeManager> kestro_vfs_volume_manager_get_default();
const KestroVfsVolumeList& kestro_vfs_volume_manager_get_volumes(KestroVfsVolumeManager* manager);

// The mounted volume that holds the file, or null.
KestroVfsVolume* kestro_vfs_volume_manager_get_volume_by_info(KestroVfsVolumeManager* manager,
                                                              const KestroVfsInfo* info);

// For backends.
void kestro_vfs_volume_manager_add(KestroVfsVolumeManager* manager, KestroVfsVolume* volume);
void kestro_vfs_volume_manager_remove(KestroVfsVolumeManager* manager, KestroVfsVolume* volume);
