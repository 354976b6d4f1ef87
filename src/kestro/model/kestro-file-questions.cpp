// What a file object tells about its file.
#include <unistd.h>

#include <algorithm>
#include <unordered_set>

#include "glue/glue.h"
#include "kestro-vfs/core/kestro-vfs-util.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"
#include "kestro-vfs/system/kestro-vfs-user.h"
#include "kestro-vfs/system/kestro-vfs-volume-manager.h"
#include "kestro/model/kestro-file-private.h"
#include "kestro/model/kestro-name-order.h"
#include "kestro/model/kestro-util.h"
#include "qel/qel-icon-names.h"

namespace {

// Null when the file cannot be read, since a lazy record holds only placeholders.
const KestroVfsInfo* complete_info(KestroFile* file) {
  const KestroVfsInfo* info = kestro_file_get_info(file);
  return kestro_file_is_lazy(file) ? nullptr : info;
}

bool has_flag(KestroFile* file, KestroVfsFileFlags flag) {
  const KestroVfsInfo* info = complete_info(file);
  return info && (info->flags & flag);
}

// A lazy record has the right type, except that it does not look behind links.
KestroVfsFileType resolved_type(KestroFile* file) {
  const KestroVfsFileType type = file->state.info->type;
  if (type != KESTRO_VFS_FILE_TYPE_UNKNOWN && type != KESTRO_VFS_FILE_TYPE_SYMLINK) return type;
  return kestro_file_get_info(file)->type;
}

// Kept for the life of the process, for the sake of its cache of names.
KestroVfsUserManager* user_manager() {
  static KestroVfsUserManager* manager = kestro_vfs_user_manager_get_default().release();
  return manager;
}

char type_letter(KestroVfsFileType type) {
  switch (type) {
    case KESTRO_VFS_FILE_TYPE_FIFO: return 'f';
    case KESTRO_VFS_FILE_TYPE_CHARDEV: return 'c';
    case KESTRO_VFS_FILE_TYPE_DIRECTORY: return 'd';
    case KESTRO_VFS_FILE_TYPE_BLOCKDEV: return 'b';
    case KESTRO_VFS_FILE_TYPE_REGULAR: return '-';
    case KESTRO_VFS_FILE_TYPE_SYMLINK: return 'l';
    case KESTRO_VFS_FILE_TYPE_SOCKET: return 's';
    case KESTRO_VFS_FILE_TYPE_DOOR: return 'D';
    case KESTRO_VFS_FILE_TYPE_PORT: return 'P';
    default: return ' ';
  }
}

const char* special_icon_name(KestroFile* file, GtkIconTheme* theme) {
  if (kestro_file_is_home(file)) return qel_icon_name_lookup(theme, "gnome-fs-home");
  if (kestro_file_is_desktop(file) && kestro_file_is_directory(file))
    return qel_icon_name_lookup(theme, "gnome-fs-desktop");
  if (kestro_file_is_executable(file))
    return qel_icon_name_lookup(theme, kestro_vfs_path_get_name(file->state.path.get()));
  return nullptr;
}

}  // namespace

KestroVfsPath* kestro_file_get_path(const KestroFile* file) {
  return file->state.path.get();
}

const char* kestro_file_get_display_name(const KestroFile* file) {
  return file->state.info->display_name;
}

KestroVfsInfo* kestro_file_peek_info(const KestroFile* file) {
  return file->state.info.get();
}

std::string kestro_file_dup_uri(const KestroFile* file) {
  return kestro_vfs_path_dup_uri(file->state.path.get());
}

bool kestro_file_is_root(const KestroFile* file) {
  return kestro_vfs_path_is_root(file->state.path.get());
}

bool kestro_file_is_home(const KestroFile* file) {
  return kestro_vfs_path_is_home(file->state.path.get());
}

bool kestro_file_is_desktop(const KestroFile* file) {
  const KestroVfsPath* parent = kestro_vfs_path_get_parent(file->state.path.get());
  return parent && kestro_vfs_path_is_home(parent) &&
         g_str_equal(kestro_file_get_display_name(file), "Desktop");
}

bool kestro_file_is_trashed(const KestroFile* file) {
  return kestro_vfs_path_is_trash(file->state.path.get());
}

bool kestro_file_is_hidden(const KestroFile* file) {
  return file->state.info->flags & KESTRO_VFS_FILE_FLAGS_HIDDEN;
}

bool kestro_file_is_known_directory(const KestroFile* file) {
  return file->state.info->type == KESTRO_VFS_FILE_TYPE_DIRECTORY;
}

bool kestro_file_is_destroyed(const KestroFile* file) {
  return file->state.destroyed;
}

const KestroVfsImageMetaData* kestro_file_get_dimensions(const KestroFile* file) {
  const auto& extras = file->state.extras;
  return extras && extras->content.dimensions ? &*extras->content.dimensions : nullptr;
}

std::string kestro_file_get_size_and_dimensions_string(const KestroFile* file) {
  std::string text;
  if (const auto* dimensions = kestro_file_get_dimensions(file); dimensions && dimensions->valid)
    text = glue::format("%dx%d", dimensions->width, dimensions->height);
  if (kestro_file_is_lazy(file)) return text;
  if (!text.empty()) text += ' ';
  return text + kestro_vfs_humanize_size(file->state.info->size);
}

int kestro_file_compare_by_name(const KestroFile* a, const KestroFile* b, bool case_sensitive) {
  return kestro_compare_names(kestro_file_get_display_name(a), kestro_file_get_display_name(b),
                              case_sensitive);
}

KestroVfsInfo* kestro_file_get_info(KestroFile* file) {
  kestro_file_refresh_info(file);
  return file->state.info.get();
}

KestroVfsMimeInfo* kestro_file_get_mime_info(KestroFile* file) {
  return kestro_file_get_info(file)->mime_info.get();
}

bool kestro_file_is_directory(KestroFile* file) {
  return resolved_type(file) == KESTRO_VFS_FILE_TYPE_DIRECTORY;
}

bool kestro_file_is_regular(KestroFile* file) {
  return resolved_type(file) == KESTRO_VFS_FILE_TYPE_REGULAR;
}

bool kestro_file_is_symlink(KestroFile* file) {
  return resolved_type(file) == KESTRO_VFS_FILE_TYPE_SYMLINK ||
         (file->state.info->flags & KESTRO_VFS_FILE_FLAGS_SYMLINK);
}

bool kestro_file_is_readable(KestroFile* file) {
  return has_flag(file, KESTRO_VFS_FILE_FLAGS_READABLE);
}

bool kestro_file_is_writable(KestroFile* file) {
  return has_flag(file, KESTRO_VFS_FILE_FLAGS_WRITABLE);
}

bool kestro_file_is_executable(KestroFile* file) {
  return kestro_file_is_regular(file) && has_flag(file, KESTRO_VFS_FILE_FLAGS_EXECUTABLE);
}

bool kestro_file_is_desktop_file(KestroFile* file) {
  return _kestro_vfs_info_is_launcher(kestro_file_get_info(file));
}

bool kestro_file_is_chmodable(KestroFile* file) {
  if (kestro_file_is_trashed(file)) return false;
  const KestroVfsInfo* info = complete_info(file);
  return info && (geteuid() == 0 || geteuid() == info->uid);
}

bool kestro_file_parent_is_writable(KestroFile* file) {
  if (kestro_file_is_trashed(file)) return false;
  const auto parent = kestro_file_get_parent(file, nullptr);
  return parent && kestro_file_is_writable(parent.get());
}

glue::Ref<KestroVfsUser> kestro_file_get_user(KestroFile* file) {
  const KestroVfsInfo* info = complete_info(file);
  return info ? kestro_vfs_user_manager_get_user_by_id(user_manager(), info->uid) : nullptr;
}

glue::Ref<KestroVfsGroup> kestro_file_get_group(KestroFile* file) {
  const KestroVfsInfo* info = complete_info(file);
  return info ? kestro_vfs_user_manager_get_group_by_id(user_manager(), info->gid) : nullptr;
}

KestroVfsVolume* kestro_file_get_volume(KestroFile* file, KestroVfsVolumeManager* manager) {
  const KestroVfsInfo* info = complete_info(file);
  return info ? kestro_vfs_volume_manager_get_volume_by_info(manager, info) : nullptr;
}

guint64 kestro_file_get_size(KestroFile* file) {
  const KestroVfsInfo* info = complete_info(file);
  return info ? info->size : 0;
}

std::string kestro_file_get_size_string(KestroFile* file) {
  const KestroVfsInfo* info = complete_info(file);
  return info ? kestro_vfs_humanize_size(info->size) : _("Unknown");
}

std::string kestro_file_get_mode_string(KestroFile* file) {
  const KestroVfsInfo* info = complete_info(file);
  if (!info) return _("Unknown");
  std::string text = " rwxrwxrwx";
  text[0] = type_letter(info->type);
  for (unsigned bit = 0; bit < 9; ++bit)
    if (!(info->mode >> bit & 1)) text[9 - bit] = '-';
  if (info->mode & KESTRO_VFS_FILE_MODE_SUID) text[3] = 's';
  if (info->mode & KESTRO_VFS_FILE_MODE_SGID) text[6] = 's';
  if (info->mode & KESTRO_VFS_FILE_MODE_STICKY) text[9] = 't';
  return text;
}

time_t kestro_file_get_date(KestroFile* file, KestroFileDateType which) {
  const KestroVfsInfo* info = complete_info(file);
  if (!info) return 0;
  switch (which) {
    case KESTRO_FILE_DATE_ACCESSED: return info->atime;
    case KESTRO_FILE_DATE_CHANGED: return info->ctime;
    case KESTRO_FILE_DATE_MODIFIED: return info->mtime;
  }
  return -1;
}

std::string kestro_file_get_date_string(KestroFile* file, KestroFileDateType which, KestroDateStyle style) {
  return kestro_util_humanize_file_time(kestro_file_get_date(file, which), style);
}

std::optional<std::string> kestro_file_get_original_path(KestroFile* file) {
  return kestro_vfs_info_get_metadata(file->state.info.get(), KESTRO_VFS_INFO_METADATA_TRASH_ORIGINAL_PATH,
                                      nullptr);
}

std::optional<std::string> kestro_file_get_deletion_date(KestroFile* file, KestroDateStyle style) {
  const auto date = kestro_vfs_info_get_metadata(file->state.info.get(),
                                                 KESTRO_VFS_INFO_METADATA_TRASH_DELETION_DATE, nullptr);
  if (!date) return std::nullopt;
  return kestro_util_humanize_file_time(kestro_util_time_from_rfc3339(*date), style);
}

std::string kestro_file_get_icon_name(KestroFile* file, KestroFileIconState state, GtkIconTheme* theme) {
  if (const char* name = special_icon_name(file, theme)) return name;
  if (state != KESTRO_FILE_ICON_STATE_DEFAULT && kestro_file_is_directory(file)) {
    if (const char* name = qel_icon_name_lookup(theme, "gnome-fs-directory-accept")) return name;
  }
  return glue::or_empty(kestro_vfs_mime_info_lookup_icon_name(kestro_file_get_mime_info(file), theme));
}

KestroVfsPathList kestro_file_list_to_path_list(const KestroFileList& files, bool* any_trashed) {
  // A million files lie all over the memory, so each is fetched a little ahead of its turn, and its path
  // once the file is there.
  constexpr size_t kFileAhead = 16;
  constexpr size_t kPathAhead = 8;
  KestroVfsPathList paths;
  paths.reserve(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    if (i + kFileAhead < files.size()) __builtin_prefetch(files[i + kFileAhead].get());
    if (i + kPathAhead < files.size()) __builtin_prefetch(files[i + kPathAhead]->state.path.get(), 1);
    paths.push_back(files[i]->state.path);
    if (any_trashed) *any_trashed |= kestro_vfs_path_is_trash(paths.back().get());
  }
  return paths;
}

KestroVfsMimeInfo* KestroFileTypeReader::type_of(KestroFile* file) {
  if (!kestro_file_is_lazy(file)) return kestro_file_get_mime_info(file);
  if (read_ == kMostRead) {
    KestroVfsMimeInfo* guess = file->state.info->mime_info.get();
    return g_str_equal(kestro_vfs_mime_info_get_name(guess), "application/octet-stream") ? nullptr : guess;
  }
  ++read_;
  return kestro_file_get_mime_info(file);
}

KestroVfsMimeApplicationList kestro_file_list_get_applications(const KestroFileList& files) {
  const auto database = kestro_vfs_mime_database_get_default();
  KestroVfsMimeApplicationList common;
  std::unordered_set<KestroVfsMimeInfo*> seen;
  KestroFileTypeReader types;
  for (const auto& file : files) {
    // A name that suggests a type seen before is believed, so that a big selection is not read file by file.
    if (seen.contains(kestro_file_peek_info(file.get())->mime_info.get())) continue;
    KestroVfsMimeInfo* type = types.type_of(file.get());
    if (!type || !seen.insert(type).second) continue;
    auto applications = kestro_vfs_mime_database_get_applications(database.get(), type);
    if (seen.size() == 1) {
      common = std::move(applications);
    } else {
      std::erase_if(common, [&](const auto& application) {
        return std::find(applications.begin(), applications.end(), application) == applications.end();
      });
    }
    if (common.empty()) break;
  }
  return common;
}
