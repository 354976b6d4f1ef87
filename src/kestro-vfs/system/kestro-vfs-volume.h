// A removable medium or a mounted file system. Backends supply subclasses. Main thread only.
//
// Signals, all without parameters: "changed", "mounted", "pre-unmount", "unmounted".
#pragma once

#include "glue/type.h"
#include "kestro-vfs/core/kestro-vfs-path.h"

GLUE_DECLARE_TYPE(KestroVfsVolume, kestro_vfs_volume, KESTRO_VFS, VOLUME)

struct KestroVfsVolume {
  GObject parent;
};

struct KestroVfsVolumeClass {
  GObjectClass parent;

  KestroVfsVolumeKind (*get_kind)(KestroVfsVolume* volume);
  const char* (*get_name)(KestroVfsVolume* volume);
  KestroVfsVolumeStatus (*get_status)(KestroVfsVolume* volume);
  KestroVfsPath* (*get_mount_point)(KestroVfsVolume* volume);
  bool (*is_ejectable)(KestroVfsVolume* volume);
  const char* (*lookup_icon_name)(KestroVfsVolume* volume, GtkIconTheme* icon_theme);  // optional
  bool (*eject)(KestroVfsVolume* volume, GtkWidget* window, GError** error);
  bool (*mount)(KestroVfsVolume* volume, GtkWidget* window, GError** error);
  bool (*unmount)(KestroVfsVolume* volume, GtkWidget* window, GError** error);

  void (*changed)(KestroVfsVolume* volume);
  void (*mounted)(KestroVfsVolume* volume);
  void (*pre_unmount)(KestroVfsVolume* volume);
  void (*unmounted)(KestroVfsVolume* volume);
};

using KestroVfsVolumeList = std::vector<glue::Ref<KestroVfsVolume>>;

KestroVfsVolumeKind kestro_vfs_volume_get_kind(KestroVfsVolume* volume);
const char* kestro_vfs_volume_get_name(KestroVfsVolume* volume);
KestroVfsVolumeStatus kestro_vfs_volume_get_status(KestroVfsVolume* volume);
KestroVfsPath* kestro_vfs_volume_get_mount_point(KestroVfsVolume* volume);  // or null

bool kestro_vfs_volume_is_ejectable(KestroVfsVolume* volume);
bool kestro_vfs_volume_is_mounted(KestroVfsVolume* volume);
bool kestro_vfs_volume_is_present(KestroVfsVolume* volume);
bool kestro_vfs_volume_is_mountable(KestroVfsVolume* volume);
bool kestro_vfs_volume_is_disc(KestroVfsVolume* volume);
bool kestro_vfs_volume_is_removable(KestroVfsVolume* volume);

// The backend's choice, or the best icon for the volume's kind that the theme has.
const char* kestro_vfs_volume_lookup_icon_name(KestroVfsVolume* volume, GtkIconTheme* icon_theme);

// The window, which may be null, shows the watch cursor meanwhile.
[[nodiscard]] bool kestro_vfs_volume_mount(KestroVfsVolume* volume, GtkWidget* window, GError** error);
[[nodiscard]] bool kestro_vfs_volume_unmount(KestroVfsVolume* volume, GtkWidget* window, GError** error);
[[nodiscard]] bool kestro_vfs_volume_eject(KestroVfsVolume* volume, GtkWidget* window, GError** error);
