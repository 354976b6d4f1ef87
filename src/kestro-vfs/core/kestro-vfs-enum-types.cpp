#include "kestro-vfs/core/kestro-vfs-enum-types.h"

#include "glue/type.h"

GType kestro_vfs_file_type_get_type() {
  static const GType type = glue::register_enum(
      "KestroVfsFileType", {
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_TYPE_UNKNOWN, "unknown"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_TYPE_FIFO, "fifo"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_TYPE_CHARDEV, "chardev"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_TYPE_DIRECTORY, "directory"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_TYPE_BLOCKDEV, "blockdev"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_TYPE_REGULAR, "regular"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_TYPE_SYMLINK, "symlink"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_TYPE_SOCKET, "socket"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_TYPE_DOOR, "door"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_TYPE_PORT, "port"),
                           });
  return type;
}

GType kestro_vfs_file_mode_get_type() {
  static const GType type = glue::register_flags(
      "KestroVfsFileMode", {
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_MODE_SUID, "suid"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_MODE_SGID, "sgid"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_MODE_STICKY, "sticky"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_MODE_USR_ALL, "usr-all"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_MODE_USR_READ, "usr-read"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_MODE_USR_WRITE, "usr-write"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_MODE_USR_EXEC, "usr-exec"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_MODE_GRP_ALL, "grp-all"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_MODE_GRP_READ, "grp-read"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_MODE_GRP_WRITE, "grp-write"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_MODE_GRP_EXEC, "grp-exec"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_MODE_OTH_ALL, "oth-all"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_MODE_OTH_READ, "oth-read"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_MODE_OTH_WRITE, "oth-write"),
                               GLUE_ENUM_VALUE(KESTRO_VFS_FILE_MODE_OTH_EXEC, "oth-exec"),
                           });
  return type;
}

GType kestro_vfs_file_flags_get_type() {
  static const GType type = glue::register_flags(
      "KestroVfsFileFlags", {
                                GLUE_ENUM_VALUE(KESTRO_VFS_FILE_FLAGS_NONE, "none"),
                                GLUE_ENUM_VALUE(KESTRO_VFS_FILE_FLAGS_SYMLINK, "symlink"),
                                GLUE_ENUM_VALUE(KESTRO_VFS_FILE_FLAGS_EXECUTABLE, "executable"),
                                GLUE_ENUM_VALUE(KESTRO_VFS_FILE_FLAGS_HIDDEN, "hidden"),
                                GLUE_ENUM_VALUE(KESTRO_VFS_FILE_FLAGS_READABLE, "readable"),
                                GLUE_ENUM_VALUE(KESTRO_VFS_FILE_FLAGS_WRITABLE, "writable"),
                            });
  return type;
}

GType kestro_vfs_job_response_get_type() {
  static const GType type = glue::register_flags(
      "KestroVfsJobResponse", {
                                  GLUE_ENUM_VALUE(KESTRO_VFS_JOB_RESPONSE_YES, "yes"),
                                  GLUE_ENUM_VALUE(KESTRO_VFS_JOB_RESPONSE_YES_ALL, "yes-all"),
                                  GLUE_ENUM_VALUE(KESTRO_VFS_JOB_RESPONSE_NO, "no"),
                                  GLUE_ENUM_VALUE(KESTRO_VFS_JOB_RESPONSE_CANCEL, "cancel"),
                                  GLUE_ENUM_VALUE(KESTRO_VFS_JOB_RESPONSE_NO_ALL, "no-all"),
                                  GLUE_ENUM_VALUE(KESTRO_VFS_JOB_RESPONSE_RETRY, "retry"),
                              });
  return type;
}

GType kestro_vfs_mime_handler_flags_get_type() {
  static const GType type = glue::register_flags(
      "KestroVfsMimeHandlerFlags",
      {
          GLUE_ENUM_VALUE(KESTRO_VFS_MIME_HANDLER_HIDDEN, "hidden"),
          GLUE_ENUM_VALUE(KESTRO_VFS_MIME_HANDLER_REQUIRES_TERMINAL, "requires-terminal"),
          GLUE_ENUM_VALUE(KESTRO_VFS_MIME_HANDLER_SUPPORTS_STARTUP_NOTIFY, "supports-startup-notify"),
          GLUE_ENUM_VALUE(KESTRO_VFS_MIME_HANDLER_SUPPORTS_MULTI, "supports-multi"),
          GLUE_ENUM_VALUE(KESTRO_VFS_MIME_HANDLER_SUPPORTS_URIS, "supports-uris"),
      });
  return type;
}

GType kestro_vfs_monitor_event_get_type() {
  static const GType type = glue::register_enum(
      "KestroVfsMonitorEvent", {
                                   GLUE_ENUM_VALUE(KESTRO_VFS_MONITOR_EVENT_CHANGED, "changed"),
                                   GLUE_ENUM_VALUE(KESTRO_VFS_MONITOR_EVENT_CREATED, "created"),
                                   GLUE_ENUM_VALUE(KESTRO_VFS_MONITOR_EVENT_DELETED, "deleted"),
                               });
  return type;
}

GType kestro_vfs_thumb_size_get_type() {
  static const GType type =
      glue::register_enum("KestroVfsThumbSize", {
                                                    GLUE_ENUM_VALUE(KESTRO_VFS_THUMB_SIZE_NORMAL, "normal"),
                                                    GLUE_ENUM_VALUE(KESTRO_VFS_THUMB_SIZE_LARGE, "large"),
                                                    GLUE_ENUM_VALUE(KESTRO_VFS_THUMB_SIZE_LARGER, "larger"),
                                                });
  return type;
}

GType kestro_vfs_deep_count_flags_get_type() {
  static const GType type = glue::register_flags(
      "KestroVfsDeepCountFlags",
      {
          GLUE_ENUM_VALUE(KESTRO_VFS_DEEP_COUNT_FLAGS_NONE, "none"),
          GLUE_ENUM_VALUE(KESTRO_VFS_DEEP_COUNT_FLAGS_FOLLOW_SYMLINKS, "follow-symlinks"),
      });
  return type;
}

GType kestro_vfs_volume_kind_get_type() {
  static const GType type = glue::register_enum(
      "KestroVfsVolumeKind", {
                                 GLUE_ENUM_VALUE(KESTRO_VFS_VOLUME_KIND_UNKNOWN, "unknown"),
                                 GLUE_ENUM_VALUE(KESTRO_VFS_VOLUME_KIND_CDROM, "cdrom"),
                                 GLUE_ENUM_VALUE(KESTRO_VFS_VOLUME_KIND_CDR, "cdr"),
                                 GLUE_ENUM_VALUE(KESTRO_VFS_VOLUME_KIND_CDRW, "cdrw"),
                                 GLUE_ENUM_VALUE(KESTRO_VFS_VOLUME_KIND_DVDROM, "dvdrom"),
                                 GLUE_ENUM_VALUE(KESTRO_VFS_VOLUME_KIND_DVDRAM, "dvdram"),
                                 GLUE_ENUM_VALUE(KESTRO_VFS_VOLUME_KIND_DVDR, "dvdr"),
                                 GLUE_ENUM_VALUE(KESTRO_VFS_VOLUME_KIND_DVDRW, "dvdrw"),
                                 GLUE_ENUM_VALUE(KESTRO_VFS_VOLUME_KIND_DVDPLUSR, "dvdplusr"),
                                 GLUE_ENUM_VALUE(KESTRO_VFS_VOLUME_KIND_DVDPLUSRW, "dvdplusrw"),
                                 GLUE_ENUM_VALUE(KESTRO_VFS_VOLUME_KIND_FLOPPY, "floppy"),
                                 GLUE_ENUM_VALUE(KESTRO_VFS_VOLUME_KIND_HARDDISK, "harddisk"),
                                 GLUE_ENUM_VALUE(KESTRO_VFS_VOLUME_KIND_USBSTICK, "usbstick"),
                                 GLUE_ENUM_VALUE(KESTRO_VFS_VOLUME_KIND_AUDIO_PLAYER, "audio-player"),
                                 GLUE_ENUM_VALUE(KESTRO_VFS_VOLUME_KIND_AUDIO_CD, "audio-cd"),
                                 GLUE_ENUM_VALUE(KESTRO_VFS_VOLUME_KIND_MEMORY_CARD, "memory-card"),
                                 GLUE_ENUM_VALUE(KESTRO_VFS_VOLUME_KIND_REMOVABLE_DISK, "removable-disk"),
                             });
  return type;
}

GType kestro_vfs_volume_status_get_type() {
  static const GType type = glue::register_flags(
      "KestroVfsVolumeStatus", {
                                   GLUE_ENUM_VALUE(KESTRO_VFS_VOLUME_STATUS_MOUNTED, "mounted"),
                                   GLUE_ENUM_VALUE(KESTRO_VFS_VOLUME_STATUS_PRESENT, "present"),
                                   GLUE_ENUM_VALUE(KESTRO_VFS_VOLUME_STATUS_MOUNTABLE, "mountable"),
                               });
  return type;
}
