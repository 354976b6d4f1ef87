// Tells a model which volumes deserve a row: those that are present and removable.
#pragma once

#include <functional>
#include <unordered_map>

#include "glue/connection.h"
#include "kestro-vfs/system/kestro-vfs-volume-manager.h"
#include "kestro/model/kestro-file.h"

class KestroRemovableVolumes {
 public:
  using Callback = std::function<void(KestroVfsVolume*)>;
  struct Listener {
    Callback appeared;
    Callback changed;  // only between the other two
    Callback disappeared;
  };

  // Reports the volumes that are there already before it returns.
  explicit KestroRemovableVolumes(Listener listener);
  KestroRemovableVolumes(const KestroRemovableVolumes&) = delete;
  KestroRemovableVolumes& operator=(const KestroRemovableVolumes&) = delete;

  KestroVfsVolumeManager* manager() const { return manager_.get(); }

 private:
  struct Known {
    glue::Connection changed;
    bool listed = false;
  };

  void add(const KestroVfsVolumeList& volumes);
  void remove(const KestroVfsVolumeList& volumes);
  void update(KestroVfsVolume* volume);

  Listener listener_;
  glue::Ref<KestroVfsVolumeManager> manager_;
  std::unordered_map<KestroVfsVolume*, Known> known_;  // kept alive by the manager
  glue::Connection volumes_added_;
  glue::Connection volumes_removed_;
};

// The folder that the volume is or would be mounted on; null when there is none.
[[nodiscard]] glue::Ref<KestroFile> kestro_volume_get_folder(KestroVfsVolume* volume, GError** error);
