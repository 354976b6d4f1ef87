/*
 * Turns the volume manager's signals into the three callbacks of a Listener. The constructor
 * connects to the manager first and then passes the volumes that are already there through the
 * same add() as later ones. Both add() and a volume's own "changed" signal lead to update(), which
 * compares the volume's state with the remembered one to choose the callback.
 */
#include "kestro/side-pane/kestro-removable-volumes.h"

#include <cerrno>

#include "glue/error.h"

KestroRemovableVolumes::KestroRemovableVolumes(Listener listener)
    : listener_(std::move(listener)), manager_(kestro_vfs_volume_manager_get_default()) {
  volumes_added_ =
      glue::connect(manager(), "volumes-added", [this](const KestroVfsVolumeList& added) { add(added); });
  volumes_removed_ = glue::connect(manager(), "volumes-removed",
                                   [this](const KestroVfsVolumeList& removed) { remove(removed); });
  add(kestro_vfs_volume_manager_get_volumes(manager()));
}

void KestroRemovableVolumes::add(const KestroVfsVolumeList& volumes) {
  for (const auto& added : volumes) {
    KestroVfsVolume* volume = added.get();
    known_[volume].changed = glue::connect(volume, "changed", [this, volume] { update(volume); });
    update(volume);
  }
}

void KestroRemovableVolumes::remove(const KestroVfsVolumeList& volumes) {
  for (const auto& volume : volumes) {
    // The entry leaves the table before the listener hears of it; a volume that was not listed
    // goes without a callback.
    const auto known = known_.extract(volume.get());
    if (known && known.mapped().listed) listener_.disappeared(volume.get());
  }
}

void KestroRemovableVolumes::update(KestroVfsVolume* volume) {
  const bool listed = kestro_vfs_volume_is_present(volume) && kestro_vfs_volume_is_removable(volume);
  // From false to true means appeared, true to true changed, true to false disappeared, and false
  // to false is not reported.
  const bool was_listed = std::exchange(known_[volume].listed, listed);
  if (listed)
    (was_listed ? listener_.changed : listener_.appeared)(volume);
  else if (was_listed)
    listener_.disappeared(volume);
}

glue::Ref<KestroFile> kestro_volume_get_folder(KestroVfsVolume* volume, GError** error) {
  if (KestroVfsPath* mount_point = kestro_vfs_volume_get_mount_point(volume))
    return kestro_file_get_for_path(mount_point, error);
  glue::set_errno_error(error, ENOENT);
  return nullptr;
}
