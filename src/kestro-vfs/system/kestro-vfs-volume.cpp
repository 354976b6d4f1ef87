#include "kestro-vfs/system/kestro-vfs-volume.h"

#include "glue/glue.h"
#include "qel/qel-icon-names.h"

GLUE_DEFINE_ABSTRACT_TYPE(KestroVfsVolume, kestro_vfs_volume, G_TYPE_OBJECT)

namespace {

using Operation = bool (*)(KestroVfsVolume*, GtkWidget*, GError**);

struct KindIcons {
  const char* names[2];
  KestroVfsVolumeKind kind;
  KestroVfsVolumeKind similar_kind = KESTRO_VFS_VOLUME_KIND_UNKNOWN;  // whose icons come next; a later row
};

constexpr KindIcons kIcons[] = {
    {{"gnome-dev-disc-dvdr-plus"}, KESTRO_VFS_VOLUME_KIND_DVDPLUSR, KESTRO_VFS_VOLUME_KIND_DVDR},
    {{}, KESTRO_VFS_VOLUME_KIND_DVDPLUSRW, KESTRO_VFS_VOLUME_KIND_DVDRW},
    {{"gnome-dev-disc-dvdr"}, KESTRO_VFS_VOLUME_KIND_DVDR, KESTRO_VFS_VOLUME_KIND_DVDROM},
    {{"gnome-dev-disc-dvdrw"}, KESTRO_VFS_VOLUME_KIND_DVDRW, KESTRO_VFS_VOLUME_KIND_DVDROM},
    {{"gnome-dev-disc-dvdram"}, KESTRO_VFS_VOLUME_KIND_DVDRAM, KESTRO_VFS_VOLUME_KIND_DVDROM},
    {{"gnome-dev-disc-dvdrom", "gnome-dev-dvd"}, KESTRO_VFS_VOLUME_KIND_DVDROM, KESTRO_VFS_VOLUME_KIND_CDROM},
    {{"gnome-dev-disc-cdr"}, KESTRO_VFS_VOLUME_KIND_CDR, KESTRO_VFS_VOLUME_KIND_CDROM},
    {{"gnome-dev-disc-cdrw"}, KESTRO_VFS_VOLUME_KIND_CDRW, KESTRO_VFS_VOLUME_KIND_CDROM},
    {{"gnome-dev-cdrom-audio"}, KESTRO_VFS_VOLUME_KIND_AUDIO_CD, KESTRO_VFS_VOLUME_KIND_CDROM},
    {{"gnome-dev-cdrom"}, KESTRO_VFS_VOLUME_KIND_CDROM},
    {{"gnome-dev-floppy"}, KESTRO_VFS_VOLUME_KIND_FLOPPY},
    {{"gnome-dev-harddisk"}, KESTRO_VFS_VOLUME_KIND_HARDDISK},
    {{"gnome-dev-removable-usb", "gnome-dev-harddisk-usb"}, KESTRO_VFS_VOLUME_KIND_USBSTICK},
    {{"gnome-dev-ipod"}, KESTRO_VFS_VOLUME_KIND_AUDIO_PLAYER},
    {{"gnome-dev-removable"}, KESTRO_VFS_VOLUME_KIND_MEMORY_CARD},
    {{"gnome-dev-removable"}, KESTRO_VFS_VOLUME_KIND_REMOVABLE_DISK},
};

std::vector<const char*> icon_candidates(KestroVfsVolumeKind kind) {
  std::vector<const char*> names;
  for (const KindIcons& row : kIcons) {
    if (row.kind != kind) continue;
    names.insert(names.end(), std::begin(row.names), std::end(row.names));
    kind = row.similar_kind;
  }
  std::erase(names, nullptr);
  names.push_back("gnome-fs-blockdev");
  return names;
}

KestroVfsVolumeClass* slots(KestroVfsVolume* volume) {
  return glue::class_of<KestroVfsVolumeClass>(volume);
}

void set_cursor(GtkWidget* window, bool busy) {
  if (!window || !gtk_widget_get_realized(window)) return;
  GdkDisplay* display = gtk_widget_get_display(window);
  const auto cursor = glue::adopt(busy ? gdk_cursor_new_for_display(display, GDK_WATCH) : nullptr);
  gdk_window_set_cursor(gtk_widget_get_window(window), cursor.get());
  gdk_display_flush(display);
}

// A backend may run a main loop, during which the volume can be removed and the window closed.
bool perform(KestroVfsVolume* volume, Operation KestroVfsVolumeClass::*operation, const char* signal_before,
             const char* signal_after, GtkWidget* window, GError** error) {
  g_return_val_if_fail(KESTRO_VFS_IS_VOLUME(volume), false);
  g_return_val_if_fail(window == nullptr || GTK_IS_WINDOW(window), false);
  g_return_val_if_fail(error == nullptr || *error == nullptr, false);
  const auto keep_volume = glue::retain(volume);
  const auto keep_window = glue::retain(window);
  if (signal_before) g_signal_emit_by_name(volume, signal_before);
  set_cursor(window, true);
  const bool done = (slots(volume)->*operation)(volume, window, error);
  set_cursor(window, false);
  if (done) g_signal_emit_by_name(volume, signal_after);
  return done;
}

}  // namespace

static void kestro_vfs_volume_class_init(KestroVfsVolumeClass* klass) {
  constexpr std::pair<const char*, guint> kSignals[] = {
      {"changed", offsetof(KestroVfsVolumeClass, changed)},
      {"mounted", offsetof(KestroVfsVolumeClass, mounted)},
      {"pre-unmount", offsetof(KestroVfsVolumeClass, pre_unmount)},
      {"unmounted", offsetof(KestroVfsVolumeClass, unmounted)},
  };
  for (const auto& [name, slot] : kSignals)
    g_signal_new(name, G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST, slot, nullptr, nullptr, nullptr,
                 G_TYPE_NONE, 0);
}

static void kestro_vfs_volume_init(KestroVfsVolume*) {}

KestroVfsVolumeKind kestro_vfs_volume_get_kind(KestroVfsVolume* volume) {
  g_return_val_if_fail(KESTRO_VFS_IS_VOLUME(volume), KESTRO_VFS_VOLUME_KIND_UNKNOWN);
  return slots(volume)->get_kind(volume);
}

const char* kestro_vfs_volume_get_name(KestroVfsVolume* volume) {
  g_return_val_if_fail(KESTRO_VFS_IS_VOLUME(volume), nullptr);
  return slots(volume)->get_name(volume);
}

KestroVfsVolumeStatus kestro_vfs_volume_get_status(KestroVfsVolume* volume) {
  g_return_val_if_fail(KESTRO_VFS_IS_VOLUME(volume), KestroVfsVolumeStatus{});
  return slots(volume)->get_status(volume);
}

KestroVfsPath* kestro_vfs_volume_get_mount_point(KestroVfsVolume* volume) {
  g_return_val_if_fail(KESTRO_VFS_IS_VOLUME(volume), nullptr);
  return slots(volume)->get_mount_point(volume);
}

bool kestro_vfs_volume_is_ejectable(KestroVfsVolume* volume) {
  g_return_val_if_fail(KESTRO_VFS_IS_VOLUME(volume), false);
  return slots(volume)->is_ejectable(volume);
}

bool kestro_vfs_volume_is_mounted(KestroVfsVolume* volume) {
  return kestro_vfs_volume_get_status(volume) & KESTRO_VFS_VOLUME_STATUS_MOUNTED;
}

bool kestro_vfs_volume_is_present(KestroVfsVolume* volume) {
  return kestro_vfs_volume_get_status(volume) & KESTRO_VFS_VOLUME_STATUS_PRESENT;
}

bool kestro_vfs_volume_is_mountable(KestroVfsVolume* volume) {
  return kestro_vfs_volume_get_status(volume) & KESTRO_VFS_VOLUME_STATUS_MOUNTABLE;
}

bool kestro_vfs_volume_is_disc(KestroVfsVolume* volume) {
  const KestroVfsVolumeKind kind = kestro_vfs_volume_get_kind(volume);
  return (kind >= KESTRO_VFS_VOLUME_KIND_CDROM && kind <= KESTRO_VFS_VOLUME_KIND_DVDPLUSRW) ||
         kind == KESTRO_VFS_VOLUME_KIND_AUDIO_CD;
}

bool kestro_vfs_volume_is_removable(KestroVfsVolume* volume) {
  const KestroVfsVolumeKind kind = kestro_vfs_volume_get_kind(volume);
  return kind != KESTRO_VFS_VOLUME_KIND_UNKNOWN && kind != KESTRO_VFS_VOLUME_KIND_HARDDISK;
}

const char* kestro_vfs_volume_lookup_icon_name(KestroVfsVolume* volume, GtkIconTheme* icon_theme) {
  g_return_val_if_fail(KESTRO_VFS_IS_VOLUME(volume), nullptr);
  g_return_val_if_fail(GTK_IS_ICON_THEME(icon_theme), nullptr);
  if (const auto ask_backend = slots(volume)->lookup_icon_name) {
    if (const char* name = ask_backend(volume, icon_theme)) return name;
  }

  // Any of the names themselves is better than a stand-in, which many kinds share.
  const auto candidates = icon_candidates(kestro_vfs_volume_get_kind(volume));
  for (const char* name : candidates) {
    if (gtk_icon_theme_has_icon(icon_theme, name)) return name;
  }
  for (const char* name : candidates) {
    if (const char* stand_in = qel_icon_name_lookup(icon_theme, name)) return stand_in;
  }
  return candidates.back();
}

bool kestro_vfs_volume_mount(KestroVfsVolume* volume, GtkWidget* window, GError** error) {
  return perform(volume, &KestroVfsVolumeClass::mount, nullptr, "mounted", window, error);
}

bool kestro_vfs_volume_unmount(KestroVfsVolume* volume, GtkWidget* window, GError** error) {
  return perform(volume, &KestroVfsVolumeClass::unmount, "pre-unmount", "unmounted", window, error);
}

bool kestro_vfs_volume_eject(KestroVfsVolume* volume, GtkWidget* window, GError** error) {
  return perform(volume, &KestroVfsVolumeClass::eject, "pre-unmount", "unmounted", window, error);
}
