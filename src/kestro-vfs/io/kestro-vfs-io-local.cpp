/*
 * Builds information records for local files, lists folders and carries out renames. A listing
 * takes its entries from the folder's listing file if there is an acceptable one, otherwise from
 * the disk, and passes them through one InfoBuilder, which remembers what it learned about MIME
 * types. A full record asks the disk about status and permissions; a lazy one relies on the type
 * hint stored in the path and is marked incomplete. Renaming changes either the file's name or,
 * for some launchers, the name inside the desktop entry, and updates the record after the disk has
 * changed.
 */
#include "kestro-vfs/io/kestro-vfs-io-local.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <algorithm>

#include "glue/cut.h"
#include "glue/glue.h"
#include "kestro-vfs/core/kestro-vfs-errors.h"
#include "kestro-vfs/core/kestro-vfs-launcher.h"
#include "kestro-vfs/core/kestro-vfs-util.h"
#include "kestro-vfs/io/kestro-vfs-io-launcher.h"
#include "kestro-vfs/io/kestro-vfs-os.h"
#include "kestro-vfs/kestro-vfs-private.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"
#include "libmivo4util/mivo-utils.h"

namespace {

// These cover owner, group and others. If none of them has the bit, access() is not asked, so a
// file of mode 0000 is not marked readable even for root.
constexpr mode_t kAnyRead = 0444;
constexpr mode_t kAnyWrite = 0222;

// A single "." or "~" is not hidden; ".a" and "a~" are.
bool is_hidden(std::string_view name) {
  return name.size() >= 2 && (name.front() == '.' || name.back() == '~');
}

// Whether the name's own bytes are its display name, so that a record needs no copy.
bool displays_as_it_is(std::string_view name) {
  // Plain ASCII is decided first, without asking for the character set. Other bytes pass if file
  // names are in UTF-8 here and the name is valid.
  if (std::ranges::all_of(name, [](unsigned char byte) { return byte < 128; })) return true;
  return g_get_filename_charsets(nullptr) && g_utf8_validate_len(name.data(), name.size(), nullptr);
}

// For what is neither a folder nor a regular file.
const char* special_mime_type(KestroVfsFileType type) {
  switch (type) {
    case KESTRO_VFS_FILE_TYPE_FIFO: return "inode/fifo";
    case KESTRO_VFS_FILE_TYPE_CHARDEV: return "inode/chardevice";
    case KESTRO_VFS_FILE_TYPE_BLOCKDEV: return "inode/blockdevice";
    case KESTRO_VFS_FILE_TYPE_SYMLINK: return "inode/symlink";
    case KESTRO_VFS_FILE_TYPE_SOCKET: return "inode/socket";
    case KESTRO_VFS_FILE_TYPE_DOOR: return "inode/door";
    case KESTRO_VFS_FILE_TYPE_PORT: return "inode/port";
    default: return "application/octet-stream";
  }
}

void take_status(KestroVfsInfo* info, const struct stat& status) {
  // The shift leaves the type's own digit, which has to equal the enum's value: a regular file's
  // 0100000 becomes 8, a folder's 0040000 becomes 4.
  info->type = static_cast<KestroVfsFileType>((status.st_mode & S_IFMT) >> 12);
  info->mode = static_cast<KestroVfsFileMode>(status.st_mode & 07777);
  info->uid = status.st_uid;
  info->gid = status.st_gid;
  info->size = status.st_size;
  info->atime = status.st_atime;
  info->mtime = status.st_mtime;
  info->ctime = status.st_ctime;
  info->device = status.st_dev;
}

// Fills in a lazy record without touching the disk. A hint outside the list, not just the one for
// a folder, makes it a folder; an unknown type does not get here, because needs_file_name() sends
// it to lstat(). The open mode lets the permission tests in build() pass.
void take_hint(KestroVfsInfo* info, KestroVfsFileType hint) {
  constexpr KestroVfsFileType kTrusted[] = {KESTRO_VFS_FILE_TYPE_REGULAR, KESTRO_VFS_FILE_TYPE_SYMLINK,
                                            KESTRO_VFS_FILE_TYPE_FIFO,    KESTRO_VFS_FILE_TYPE_SOCKET,
                                            KESTRO_VFS_FILE_TYPE_CHARDEV, KESTRO_VFS_FILE_TYPE_BLOCKDEV};
  info->type = std::ranges::count(kTrusted, hint) ? hint : KESTRO_VFS_FILE_TYPE_DIRECTORY;
  info->mode = static_cast<KestroVfsFileMode>(0777);
}

// Builds records in one mode. What it learns about a MIME type serves all files of a listing.
class InfoBuilder {
 public:
  explicit InfoBuilder(bool lazy) : lazy_(lazy) {}

  bool needs_file_name(const KestroVfsPath* path) const {
    return !lazy_ || _kestro_vfs_path_get_dtype(path) == KESTRO_VFS_FILE_TYPE_UNKNOWN;
  }

  glue::Ref<KestroVfsInfo> build(glue::Ref<KestroVfsPath> path, const char* filename, GError** error) {
    auto info = _kestro_vfs_info_new(std::move(path));
    // Comes first, since the flags and the description below depend on the type and mode it sets.
    // On failure errno is still that of lstat().
    if (!read_status(info.get(), filename)) {
      _kestro_vfs_set_g_error_from_current_errno(error);
      return nullptr;
    }

    const std::string_view name = kestro_vfs_path_get_name_view(info->path.get());
    if (!displays_as_it_is(name))
      _kestro_vfs_info_store_display_name(info.get(), kestro_vfs_path_dup_display_name(info->path.get()));
    if (is_hidden(name)) info->flags |= KESTRO_VFS_FILE_FLAGS_HIDDEN;
    if (info->mode & kAnyRead && permits(filename, R_OK)) info->flags |= KESTRO_VFS_FILE_FLAGS_READABLE;
    if (info->mode & kAnyWrite && permits(filename, W_OK)) info->flags |= KESTRO_VFS_FILE_FLAGS_WRITABLE;
    if (lazy_) info->flags |= KESTRO_VFS_FILE_FLAGS_INCOMPLETE;

    // The display name has to be settled by now, because the MIME lookup for a regular file uses
    // it.
    if (info->type == KESTRO_VFS_FILE_TYPE_REGULAR)
      describe_regular_file(info.get(), filename);
    else if (info->type == KESTRO_VFS_FILE_TYPE_DIRECTORY)
      describe_folder(info.get());
    else
      info->mime_info = kestro_vfs_mime_database_get_info(database(), special_mime_type(info->type));
    return info;
  }

 private:
  KestroVfsMimeDatabase* database() const { return shared_.mime_database.get(); }
  // Lazy records take permissions for granted. access() follows links, so for a link it answers
  // for the target.
  bool permits(const char* filename, int what) const { return lazy_ || access(filename, what) == 0; }

  bool read_status(KestroVfsInfo* info, const char* filename) const {
    struct stat status;
    if (!needs_file_name(info->path.get()))
      take_hint(info, _kestro_vfs_path_get_dtype(info->path.get()));
    else if (lstat(filename, &status) == 0)
      take_status(info, status);
    else
      return false;

    if (info->type != KESTRO_VFS_FILE_TYPE_SYMLINK) return true;
    if (lazy_) {
      // With no mode bits, a lazy link is marked neither readable nor writable, as nothing is
      // known about its target.
      info->mode = {};
    } else {
      info->flags |= KESTRO_VFS_FILE_FLAGS_SYMLINK;
      // The target's status replaces that of the link, type included, so a link to a folder is
      // described as a folder but keeps the symlink flag. A broken link keeps its own status and
      // becomes "inode/symlink".
      if (stat(filename, &status) == 0) take_status(info, status);
    }
    return true;
  }

  void describe_folder(KestroVfsInfo* info) const {
    info->mime_info = shared_.inode_directory;
    if (!kestro_vfs_path_is_root(info->path.get())) return;
    _kestro_vfs_info_store_custom_icon(info, "gnome-dev-harddisk");
    _kestro_vfs_info_store_display_name(info, _("File System"));
  }

  void describe_regular_file(KestroVfsInfo* info, const char* filename) {
    info->mime_info =
        kestro_vfs_mime_database_get_info_for_file_po(database(), filename, info->display_name, lazy_);
    // Permission to execute is not enough: a picture with mode 0755 gets no flag, because its type
    // has to lead to a program or a shell script.
    if (info->mode & kAnyRead && permits(filename, X_OK) && is_program(info->mime_info.get()))
      info->flags |= KESTRO_VFS_FILE_FLAGS_EXECUTABLE;
    // Has to come last, since it may take the executable flag away again or replace the type.
    if (!lazy_ && _kestro_vfs_info_is_launcher(info)) kestro_vfs_io_launcher_complete_info(info, filename);
  }

  bool is_program(KestroVfsMimeInfo* type) {
    // One entry per type, so a folder with 500 pictures of one type walks that type's relations
    // once.
    const auto [known, is_new] = programs_.try_emplace(type);
    if (is_new) {
      known->second = std::ranges::any_of(
          kestro_vfs_mime_database_get_infos_for_info(database(), type), [&](const auto& base) {
            return base == shared_.application_x_executable || base == shared_.application_x_shellscript;
          });
    }
    return known->second;
  }

  bool lazy_;
  const KestroVfsShared& shared_ = _kestro_vfs_shared();
  std::unordered_map<const KestroVfsMimeInfo*, bool> programs_;  // the types are kept alive by their records
};

// The listing file's content, when the user or the folder's owner made it. In a folder that others may
// write to, a stranger's listing would hide the user's files and show invented ones.
std::optional<std::string> read_trusted_listing_file(const std::string& folder_name) {
  constexpr const char* kListingFile = "this-directory-raw-index";
  // Holding the folder open makes the calls below look into the same one, even if its name comes
  // to mean another.
  const glue::Fd folder(open(folder_name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat folder_status, status;
  // Look before opening, since that alone can set a device going.
  if (!folder || fstat(folder.get(), &folder_status) != 0 ||
      fstatat(folder.get(), kListingFile, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
    return std::nullopt;
  const glue::Fd file(
      openat(folder.get(), kListingFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  // The name may have been given to another file since the first look, so the opened file is
  // checked again. In a folder owned by root, the listing of a third user is refused here.
  if (!file || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      (status.st_uid != getuid() && status.st_uid != folder_status.st_uid))
    return std::nullopt;
  return mivo_read_open_file(file, status);
}

// The entries that the folder's listing file names, one to a line, with a final "/" for a folder.
std::optional<KestroVfsPathList> read_listing_file(KestroVfsPath* folder, const std::string& folder_name) {
  const auto content = read_trusted_listing_file(folder_name);
  if (!content) return std::nullopt;

  KestroVfsPathList entries;
  // Holds views into `content`, which outlives it.
  std::unordered_set<std::string_view> seen;
  for (std::string_view rest = *content; !rest.empty();) {
    std::string_view name = glue::cut(rest, '\n');
    const bool is_folder = name.ends_with('/');
    if (is_folder) name.remove_suffix(1);
    // Drops empty lines, "..", and names with a slash inside. As the final slash is already gone,
    // "a" and "a/" are duplicates, and the first decides the type.
    if (!_kestro_vfs_is_entry_name(name) || !seen.insert(name).second) continue;
    entries.push_back(_kestro_vfs_path_child(folder, name));
    _kestro_vfs_path_set_dtype(entries.back().get(),
                               is_folder ? KESTRO_VFS_FILE_TYPE_DIRECTORY : KESTRO_VFS_FILE_TYPE_REGULAR);
  }
  // An empty listing file gives an empty list, not nothing, so the folder then shows as empty
  // instead of being read from disk.
  return entries;
}

bool rename_on_disk(KestroVfsInfo* info, const char* name, GError** error) {
  const auto new_name = glue::own(g_filename_from_utf8(name, -1, nullptr, nullptr, error));
  if (!new_name) return false;
  KestroVfsPath* folder = kestro_vfs_path_get_parent(info->path.get());
  if (!folder) {
    _kestro_vfs_set_g_error_from_errno(error, EBUSY);
    return false;
  }
  auto target = _kestro_vfs_path_child(folder, new_name.get());
  const std::string target_name = kestro_vfs_path_dup_string(target.get());
  // A name that is already taken makes this fail, and the record is still untouched at that point.
  if (!kestro_vfs_os_rename_no_replace(kestro_vfs_path_dup_string(info->path.get()), target_name)) {
    _kestro_vfs_set_g_error_from_current_errno(error);
    return false;
  }

  info->flags = glue::without(info->flags, KESTRO_VFS_FILE_FLAGS_HIDDEN);
  if (is_hidden(name)) info->flags |= KESTRO_VFS_FILE_FLAGS_HIDDEN;
  // The new name may mean another type, as when "a.txt" becomes "a.png". Folders and special files
  // keep theirs.
  if (info->type == KESTRO_VFS_FILE_TYPE_REGULAR) {
    info->mime_info = kestro_vfs_mime_database_get_info_for_file(_kestro_vfs_shared().mime_database.get(),
                                                                 target_name.c_str(), name);
  }
  // In this order, since `name` may point into the old path.
  _kestro_vfs_info_store_display_name(info, name);
  info->path = std::move(target);
  return true;
}

}  // namespace

glue::Ref<KestroVfsInfo> kestro_vfs_io_local_info_for_path(KestroVfsPath* path, const char* filename,
                                                           GError** error, bool lazy) {
  return InfoBuilder(lazy).build(glue::retain(path), filename, error);
}

std::optional<KestroVfsInfoList> kestro_vfs_io_local_list_folder(KestroVfsPath* path, GError** error,
                                                                 bool lazy) {
  const std::string folder_name = kestro_vfs_path_dup_string(path);
  auto entries = read_listing_file(path, folder_name);
  if (!entries) entries = kestro_vfs_os_read_folder(path, folder_name, true, nullptr, error);
  if (!entries) return std::nullopt;

  InfoBuilder builder(lazy);
  KestroVfsInfoList infos;
  infos.reserve(entries->size());
  for (auto& entry : *entries) {
    // Has to be made before the entry is moved into build(). Entries with a usable hint are spared
    // the string.
    const std::string filename =
        builder.needs_file_name(entry.get()) ? kestro_vfs_path_dup_string(entry.get()) : "";
    // No error is passed on: a file that vanished after the listing was read is left out, and the
    // rest still appear.
    if (auto info = builder.build(std::move(entry), filename.c_str(), nullptr))
      infos.push_back(std::move(info));
  }
  return infos;
}

bool kestro_vfs_io_local_query_free_space(const KestroVfsPath* path, guint64* free_space) {
  struct statfs status;
  if (statfs(kestro_vfs_path_dup_string(path).c_str(), &status) != 0) return false;
  // Widened before multiplying: 2,000,000 blocks of 4096 bytes are 8,192,000,000, more than 32
  // bits hold. A null `free_space` just asks whether the file system answers.
  if (free_space) *free_space = guint64{status.f_bavail} * status.f_bsize;
  return true;
}

std::optional<std::string> kestro_vfs_io_local_read_link(const KestroVfsPath* path,
                                                         KestroVfsInfoMetadata kind, GError** error) {
  if (kind != KESTRO_VFS_INFO_METADATA_FILE_LINK_TARGET) {
    _kestro_vfs_set_g_error_not_supported(error);
    return std::nullopt;
  }
  const auto target = glue::own(g_file_read_link(kestro_vfs_path_dup_string(path).c_str(), error));
  if (!target) return std::nullopt;
  // The text of the link as stored, so a relative target stays relative.
  return target.get();
}

bool kestro_vfs_io_local_rename_info(KestroVfsInfo* info, const char* name, GError** error) {
  if (!_kestro_vfs_info_is_launcher(info)) return rename_on_disk(info, name, error);
  // A launcher that is not trusted goes by its file name, so that is the name that changes.
  const std::string filename = kestro_vfs_path_dup_string(info->path.get());
  // Follows what the record shows: a launcher without this flag may show its inner name untrusted,
  // so it skips the question of trust. One that can no longer be read is renamed on disk.
  if (info->flags & KESTRO_VFS_FILE_FLAGS_EXECUTABLE) {
    const auto launcher = kestro_vfs_launcher_read(filename, nullptr);
    if (!launcher || !kestro_vfs_launcher_is_trusted(*launcher)) return rename_on_disk(info, name, error);
  }
  // This changes the name in the user's language if the entry has one; the file keeps its own
  // name, and so the record keeps its path.
  if (!_kestro_vfs_desktop_file_set_value(filename, "Name", name, error)) return false;
  _kestro_vfs_info_store_display_name(info, name);
  return true;
}
