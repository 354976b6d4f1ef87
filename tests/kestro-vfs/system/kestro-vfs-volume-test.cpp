/*
 * Defines a volume type whose answers come from a plain state struct, then uses it to test the
 * volume manager without real devices. Tests add such volumes to the default manager, alter their
 * state directly and observe which volume a file is assigned to, which signals the manager passes
 * on and which icon name is chosen.
 */
#include "kestro-vfs/system/kestro-vfs-volume-manager.h"
#include "support/vfs.h"

struct TestVolume {
  // Has to come first: the casts between the base type and this one rely on both starting at the
  // same address.
  KestroVfsVolume parent;
  struct State {
    KestroVfsVolumeKind kind{};
    glue::Ref<KestroVfsPath> mount_point;
    bool mounted = true;
    bool busy = false;
  } state;
};
GType test_volume_get_type();
GLUE_DEFINE_TYPE(TestVolume, test_volume, kestro_vfs_volume_get_type())

static TestVolume::State& state(KestroVfsVolume* volume) {
  return reinterpret_cast<TestVolume*>(volume)->state;
}

static void test_volume_class_init(TestVolumeClass* klass) {
  auto* slots = reinterpret_cast<KestroVfsVolumeClass*>(klass);
  slots->get_kind = [](KestroVfsVolume* volume) { return state(volume).kind; };
  slots->get_mount_point = [](KestroVfsVolume* volume) { return state(volume).mount_point.get(); };
  slots->get_status = [](KestroVfsVolume* volume) {
    return state(volume).mounted ? KESTRO_VFS_VOLUME_STATUS_MOUNTED : KESTRO_VFS_VOLUME_STATUS_PRESENT;
  };
  // One function serves the three operations. It fails while the volume is busy and leaves the
  // mounted flag alone, so a test that wants another status must set it.
  slots->mount = slots->unmount =
      slots->eject = [](KestroVfsVolume* volume, GtkWidget*, GError**) { return !state(volume).busy; };
}

static void test_volume_init(TestVolume*) {}

namespace {

class Volumes : public test::VfsTest {
 protected:
  KestroVfsVolume* add(std::string_view mount_point) {
    const auto volume = glue::adopt(glue::create<KestroVfsVolume>(test_volume_get_type()));
    state(volume.get()).mount_point = test::vfs_path(mount_point);
    kestro_vfs_volume_manager_add(manager.get(), volume.get());
    // The local reference ends here and the manager's own keeps the volume alive, so a caller that
    // removes the volume must retain it first.
    return volume.get();
  }

  KestroVfsVolume* volume_of(std::string_view name) {
    return kestro_vfs_volume_manager_get_volume_by_info(manager.get(), test::vfs_info(name).get());
  }

  glue::Ref<KestroVfsVolumeManager> manager = kestro_vfs_volume_manager_get_default();
};

TEST_F(Volumes, AFileBelongsToTheDeepestMountedVolume) {
  test::write_file("disk/file");
  // Its name begins with "disk" but it does not lie inside that folder, so comparing paths as mere
  // text would assign it wrongly.
  test::write_file("disk2");
  EXPECT_EQ(volume_of("disk/file"), nullptr);
  KestroVfsVolume* disk = add("disk");
  KestroVfsVolume* root = add("/");
  EXPECT_EQ(volume_of("disk/file"), disk);
  EXPECT_EQ(volume_of("disk"), disk);
  EXPECT_EQ(volume_of("disk2"), root);
  state(disk).mounted = false;
  // An unmounted volume is passed over and the next one further up takes the file.
  EXPECT_EQ(volume_of("disk/file"), root);
}

TEST_F(Volumes, TheManagerRelaysSignalsWhileItHoldsAVolume) {
  std::vector<std::string> heard;
  std::vector<glue::Connection> connections;
  for (const char* signal :
       {"volumes-added", "volumes-removed", "volume-mounted", "volume-pre-unmount", "volume-unmounted"})
    connections.push_back(
        glue::connect(manager.get(), signal, [&heard, signal] { heard.emplace_back(signal); }));

  const auto volume = glue::retain(add("disk"));
  EXPECT_TRUE(kestro_vfs_volume_mount(volume.get(), nullptr, nullptr));
  EXPECT_TRUE(kestro_vfs_volume_eject(volume.get(), nullptr, nullptr));
  state(volume.get()).busy = true;
  // The announcement goes out before the attempt, so a failed unmount is heard as a second
  // "volume-pre-unmount" with no "volume-unmounted" after it.
  EXPECT_FALSE(kestro_vfs_volume_unmount(volume.get(), nullptr, nullptr));
  kestro_vfs_volume_manager_remove(manager.get(), volume.get());
  // The volume still works, but the manager has let go of it, so this attempt adds nothing to the
  // list.
  EXPECT_FALSE(kestro_vfs_volume_unmount(volume.get(), nullptr, nullptr));
  EXPECT_THAT(heard, testing::ElementsAre("volumes-added", "volume-mounted", "volume-pre-unmount",
                                          "volume-unmounted", "volume-pre-unmount", "volumes-removed"));
}

TEST_F(Volumes, TheIconIsTheMostSpecificOneThatTheThemeHas) {
  KestroVfsVolume* volume = add("disc");
  state(volume).kind = KESTRO_VFS_VOLUME_KIND_DVDPLUSR;
  const std::string icons = test::make_folder("icons");
  const char* search_path[] = {icons.c_str()};
  // Runs from the general icon to the specific one. Earlier icons stay in the folder, so a round
  // passes only if the newest wins over those before it.
  for (const char* name : {"gnome-fs-blockdev", "gnome-dev-cdrom", "gnome-dev-dvd", "gnome-dev-disc-dvdr"}) {
    test::write_file(icons + "/" + name + ".png");
    // A new theme in each round reads the folder afresh and cannot miss the icon just added.
    const auto theme = glue::adopt(gtk_icon_theme_new());
    gtk_icon_theme_set_search_path(theme.get(), search_path, 1);
    EXPECT_STREQ(kestro_vfs_volume_lookup_icon_name(volume, theme.get()), name);
  }
}

}  // namespace
