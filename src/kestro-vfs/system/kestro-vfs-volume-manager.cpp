#include "kestro-vfs/system/kestro-vfs-volume-manager.h"

#include "glue/glue.h"

GLUE_DEFINE_ABSTRACT_TYPE(KestroVfsVolumeManager, kestro_vfs_volume_manager, G_TYPE_OBJECT)

struct KestroVfsVolumeManagerNone {
  KestroVfsVolumeManager parent;
};
GLUE_DEFINE_TYPE(KestroVfsVolumeManagerNone, kestro_vfs_volume_manager_none,
                 kestro_vfs_volume_manager_get_type())

namespace {

// The signals of a volume that the manager passes on.
constexpr struct {
  const char* of_volume;
  const char* of_manager;
} kRelays[] = {
    {"mounted", "volume-mounted"},
    {"pre-unmount", "volume-pre-unmount"},
    {"unmounted", "volume-unmounted"},
};

// The volume that is mounted closest above the file.
KestroVfsVolume* find_by_mount_point(KestroVfsVolumeManager* self, const KestroVfsInfo* info) {
  if (self->state.volumes.empty()) return nullptr;
  const auto local = _kestro_vfs_path_translate(info->path.get(), KESTRO_VFS_PATH_SCHEME_FILE, nullptr);
  for (const KestroVfsPath* place = local.get(); place; place = kestro_vfs_path_get_parent(place)) {
    KestroVfsVolume* found = nullptr;
    for (const auto& volume : self->state.volumes) {
      if (!kestro_vfs_volume_is_mounted(volume.get())) continue;
      const KestroVfsPath* mount_point = kestro_vfs_volume_get_mount_point(volume.get());
      if (mount_point && kestro_vfs_path_equal(mount_point, place)) found = volume.get();
    }
    if (found) return found;
  }
  return nullptr;
}

void dispose(GObject* object) {
  auto* self = KESTRO_VFS_VOLUME_MANAGER(object);
  while (!self->state.volumes.empty()) {
    KestroVfsVolume* volume = self->state.volumes.front().get();
    if (G_OBJECT(volume)->ref_count > 1) {
      g_warning(
          "Attempt detected to finalize the KestroVfsVolumeManager, while there are still KestroVfsVolume "
          "instances with a reference count of 2 or more. This usually presents a bug in the application.");
    }
    kestro_vfs_volume_manager_remove(self, volume);
  }
  G_OBJECT_CLASS(kestro_vfs_volume_manager_parent_class)->dispose(object);
}

}  // namespace

static void kestro_vfs_volume_manager_class_init(KestroVfsVolumeManagerClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = dispose;
  klass->get_volume_by_info = find_by_mount_point;

  const auto add_signal = [klass](const char* name, GType parameter) {
    g_signal_new(name, G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST, 0, nullptr, nullptr, nullptr, G_TYPE_NONE,
                 1, parameter);
  };
  add_signal("volumes-added", G_TYPE_POINTER);
  add_signal("volumes-removed", G_TYPE_POINTER);
  for (const auto& relay : kRelays) add_signal(relay.of_manager, kestro_vfs_volume_get_type());
}

static void kestro_vfs_volume_manager_init(KestroVfsVolumeManager*) {}

static void kestro_vfs_volume_manager_none_class_init(KestroVfsVolumeManagerNoneClass*) {}
static void kestro_vfs_volume_manager_none_init(KestroVfsVolumeManagerNone*) {}

glue::Ref<KestroVfsVolumeManager> kestro_vfs_volume_manager_get_default() {
  return glue::shared_instance<KestroVfsVolumeManager>(kestro_vfs_volume_manager_none_get_type());
}

const KestroVfsVolumeList& kestro_vfs_volume_manager_get_volumes(KestroVfsVolumeManager* manager) {
  static const KestroVfsVolumeList kNone;
  g_return_val_if_fail(KESTRO_VFS_IS_VOLUME_MANAGER(manager), kNone);
  return manager->state.volumes;
}

KestroVfsVolume* kestro_vfs_volume_manager_get_volume_by_info(KestroVfsVolumeManager* manager,
                                                              const KestroVfsInfo* info) {
  g_return_val_if_fail(KESTRO_VFS_IS_VOLUME_MANAGER(manager), nullptr);
  g_return_val_if_fail(info != nullptr, nullptr);
  return glue::class_of<KestroVfsVolumeManagerClass>(manager)->get_volume_by_info(manager, info);
}

void kestro_vfs_volume_manager_add(KestroVfsVolumeManager* manager, KestroVfsVolume* volume) {
  g_return_if_fail(KESTRO_VFS_IS_VOLUME_MANAGER(manager));
  g_return_if_fail(KESTRO_VFS_IS_VOLUME(volume));
  auto& s = manager->state;
  g_return_if_fail(!s.relays.contains(volume));
  const KestroVfsVolumeList added{glue::retain(volume)};
  s.volumes.insert(s.volumes.begin(), added.front());
  for (const auto& relay : kRelays) {
    s.relays[volume].push_back(glue::connect(
        volume, relay.of_volume,
        [manager, volume, signal = relay.of_manager] { g_signal_emit_by_name(manager, signal, volume); }));
  }
  g_signal_emit_by_name(manager, "volumes-added", &added);
}

void kestro_vfs_volume_manager_remove(KestroVfsVolumeManager* manager, KestroVfsVolume* volume) {
  g_return_if_fail(KESTRO_VFS_IS_VOLUME_MANAGER(manager));
  auto& s = manager->state;
  g_return_if_fail(s.relays.contains(volume));
  const KestroVfsVolumeList removed{glue::retain(volume)};
  std::erase(s.volumes, volume);
  s.relays.erase(volume);
  g_signal_emit_by_name(manager, "volumes-removed", &removed);
}
