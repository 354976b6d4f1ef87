#include "kestro-vfs/io/kestro-vfs-io-xfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <memory>

#include "glue/fd.h"
#include "glue/glue.h"
#include "kestro-vfs/io/kestro-vfs-io-identity.h"
#include "kestro-vfs/io/kestro-vfs-os.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kKernelChunk = 4 << 20;  // small enough for a prompt cancel on slow media
constexpr size_t kBufferSize = 256 << 10;
constexpr mode_t kOwnerReadWrite = 0600;

// Where an item is made, and the name that the user knows that place by.
struct Target {
  std::string name;
  std::string shown;
};

std::string describe(const char* format, const std::string& file_name) {
  return glue::format(format, glue::take_string(g_filename_display_name(file_name.c_str())).c_str());
}

bool fail(GError** error, int cause) {
  glue::set_errno_error(error, cause);
  return false;
}

// Reports errno, which must still be that of the failed call.
bool fail(GError** error, const char* untranslated_format, const std::string& file_name) {
  const int cause = errno;
  g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(cause), "%s (%s)",
              describe(_(untranslated_format), file_name).c_str(), g_strerror(cause));
  return false;
}

bool read_status(const std::string& file_name, struct stat& status, GError** error) {
  return kestro_vfs_os_lstat(file_name, status) ||
         fail(error, N_("Failed to determine file info for \"%s\""), file_name);
}

bool is_folder(const std::string& file_name) {
  struct stat status;
  return kestro_vfs_os_lstat(file_name, status) && S_ISDIR(status.st_mode);
}

glue::Fd create_file(const std::string& file_name, mode_t mode) {
  return glue::Fd(kestro_vfs_os_at(file_name, [mode](int folder, const char* name) {
    return openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  }));
}

bool remove_file(const std::string& file_name) {
  return kestro_vfs_os_at(file_name,
                          [](int folder, const char* name) { return unlinkat(folder, name, 0); }) == 0;
}

// The content of a link, however long.
std::optional<std::string> read_link(const std::string& file_name) {
  for (std::string content(256, '\0');; content.resize(2 * content.size())) {
    const ssize_t length = kestro_vfs_os_at(file_name, [&](int folder, const char* name) {
      return readlinkat(folder, name, content.data(), content.size());
    });
    if (length < 0) return std::nullopt;
    if (static_cast<size_t>(length) < content.size()) return content.substr(0, length);
  }
}

bool make_link(const char* content, const Target& target, GError** error) {
  return kestro_vfs_os_at(target.name,
                          [&](int folder, const char* name) { return symlinkat(content, folder, name); }) ==
             0 ||
         fail(error, N_("Failed to create symbolic link \"%s\""), target.shown);
}

// Copying.

bool copy_data(const glue::Fd& from, const glue::Fd& to, off_t size, const std::string& source,
               const Target& target, const KestroVfsProgress& progress, GError** error) {
  // The kernel's own copy is the fastest, but many file systems decline it, and its errors do not say which
  // side failed. In either case reading and writing carries on from where it stopped.
  for (off_t copied = 0;;) {
    const ssize_t count = copy_file_range(from.get(), nullptr, to.get(), nullptr, kKernelChunk, 0);
    if (count <= 0) break;
    if (!progress(count)) return fail(error, EINTR);
    copied += count;
    if (copied == size && static_cast<size_t>(count) < kKernelChunk) return true;
  }

  if (static_cast<size_t>(size) > kBufferSize) posix_fadvise(from.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  while (const ssize_t count = from.read(buffer.get(), kBufferSize)) {
    if (count < 0) return fail(error, N_("Failed to read data from \"%s\""), source);
    if (!to.write_all({buffer.get(), static_cast<size_t>(count)}))
      return fail(error, N_("Failed to write data to \"%s\""), target.shown);
    if (!progress(count)) return fail(error, EINTR);
  }
  return true;
}

// What is read-only just because of where it lies or whose it is becomes writable in the copy.
mode_t mode_for_copy(const glue::Fd& source, const struct stat& status) {
  const mode_t mode = status.st_mode & (ACCESSPERMS | S_ISVTX);
  if ((mode & kOwnerReadWrite) == kOwnerReadWrite) return mode;
  struct statvfs volume;
  const bool read_only = fstatvfs(source.get(), &volume) == 0 && (volume.f_flag & ST_RDONLY);
  return read_only || status.st_uid != getuid() ? mode | kOwnerReadWrite : mode;
}

// Neither step can fail the copy: many file systems have no set-id bits or refuse to set times.
void copy_attributes(const struct stat& source, const glue::Fd& to) {
  // A copy must not come to run as another user or group than the original did.
  if (struct stat copy; (source.st_mode & (S_ISUID | S_ISGID)) && fstat(to.get(), &copy) == 0) {
    const mode_t kept =
        (copy.st_uid == source.st_uid ? S_ISUID : 0) | (copy.st_gid == source.st_gid ? S_ISGID : 0);
    fchmod(to.get(), (copy.st_mode & ALLPERMS) | (source.st_mode & kept));
  }
  const timespec times[] = {{source.st_atime, 0}, {source.st_mtime, 0}};
  futimens(to.get(), times);
}

bool copy_regular(const std::string& source, const struct stat& status, const Target& target,
                  const KestroVfsProgress& progress, GError** error) {
  const glue::Fd from(kestro_vfs_os_at(source, [](int folder, const char* name) {
    return openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  }));
  if (!from) return fail(error, N_("Failed to open \"%s\" for reading"), source);

  glue::Fd to = create_file(target.name, mode_for_copy(from, status));
  if (!to && (errno == EEXIST || errno == EISDIR || errno == EMLINK)) {
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_EXIST,
                        describe(_("The file \"%s\" already exists"), target.shown).c_str());
    return false;
  }
  if (!to) return fail(error, N_("Failed to open \"%s\" for writing"), target.shown);

  if (copy_data(from, to, status.st_size, source, target, progress, error)) {
    copy_attributes(status, to);
    if (to.close()) return true;
    fail(error, N_("Failed to write data to \"%s\""), target.shown);
  }
  if (!remove_file(target.name) && errno != ENOENT) {
    // A partial file that stays behind is the worse news.
    const int cause = errno;
    g_clear_error(error);
    errno = cause;
    fail(error, N_("Failed to remove \"%s\""), target.name);
  }
  return false;
}

// Copies an item that has no data of its own.
bool copy_dataless(const std::string& source, mode_t mode, const Target& target, bool merge, GError** error) {
  if (S_ISDIR(mode)) {
    const auto make = [mode](int folder, const char* name) {
      return mkdirat(folder, name, (mode & ALLPERMS) | kOwnerReadWrite);
    };
    return (merge && is_folder(target.name)) || kestro_vfs_os_at(target.name, make) == 0 ||
           fail(error, N_("Failed to create directory \"%s\""), target.shown);
  }
  if (S_ISFIFO(mode)) {
    const auto make = [mode](int folder, const char* name) {
      return mkfifoat(folder, name, mode & ACCESSPERMS);
    };
    return kestro_vfs_os_at(target.name, make) == 0 ||
           fail(error, N_("Failed to create named fifo \"%s\""), target.shown);
  }
  if (S_ISLNK(mode)) {
    const auto content = read_link(source);
    // GLib words the failure.
    if (!content) g_free(g_file_read_link(source.c_str(), error));
    return content && make_link(content->c_str(), target, error);
  }
  g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Special files cannot be copied"));
  return false;
}

bool copy_entry(const std::string& source, const Target& target, const KestroVfsProgress& progress,
                bool merge, GError** error) {
  struct stat status;
  if (!read_status(source, status, error)) return false;
  if (S_ISREG(status.st_mode)) return copy_regular(source, status, target, progress, error);
  if (!copy_dataless(source, status.st_mode, target, merge, error)) return false;
  progress(status.st_size);
  return true;
}

// `top` is the top of the copy, which may lie inside the source and is not copied into itself.
bool copy_tree(const std::string& source, const Target& target, const std::string& top,
               const KestroVfsProgress& progress, GError** error) {
  if (!copy_entry(source, target, progress, false, error)) return false;
  if (!is_folder(target.name)) return true;

  std::error_code failure;
  for (fs::directory_iterator entry(source, failure), end; entry != end; entry.increment(failure)) {
    if (!progress(0)) return fail(error, EINTR);
    if (kestro_vfs_io_same_inode(entry->path(), top)) continue;
    const std::string name = "/" + entry->path().filename().string();
    if (!copy_tree(entry->path(), {target.name + name, target.shown + name}, top, progress, error))
      return false;
  }
  errno = failure.value();
  return !failure || fail(error, N_("Failed to open \"%s\" for reading"), source);
}

// Replacing.

// The target's own name is no part of it, since that may be as long as a name can be.
std::string temporary_sibling(const std::string& target) {
  return fs::path(target).replace_filename(
      glue::format(".ostranel-%08x%08x", g_random_int(), g_random_int()));
}

// `source` is empty for a new item that comes from nowhere.
bool check_replaceable(const std::string& source, const std::string& target, GError** error) {
  if (is_folder(target) && !kestro_vfs_os_folder_is_empty(target)) {
    errno = ENOTEMPTY;
    return fail(error, N_("Failed to remove \"%s\""), target);
  }
  if (source.empty() || !kestro_vfs_io_depends_on(source, target)) return true;
  g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_LOOP,
                      _("An item cannot replace the file that it leads to"));
  return false;
}

std::string with_real_folder(const fs::path& name) {
  std::error_code failure;
  const fs::path folder = fs::canonical(name.parent_path(), failure);
  return failure ? name : folder / name.filename();
}

// Like rename, also between a folder and something else. A failure loses no content and sets errno.
bool rename_over(std::string source, std::string target) {
  const auto rename = [](int from_folder, const char* from, int to_folder, const char* to) {
    return renameat(from_folder, from, to_folder, to);
  };
  const auto remove_folder = [](int folder, const char* name) {
    return unlinkat(folder, name, AT_REMOVEDIR);
  };
  if (kestro_vfs_os_at(source, target, rename) == 0) return true;
  if (errno == EISDIR)
    return kestro_vfs_os_at(target, remove_folder) == 0 && kestro_vfs_os_rename_no_replace(source, target);
  if (errno != ENOTDIR) return false;

  // The target may be a link that these very names lead through.
  source = with_real_folder(source);
  target = with_real_folder(target);
  const std::string aside = temporary_sibling(target);
  if (!kestro_vfs_os_rename_no_replace(target, aside)) return false;
  if (kestro_vfs_os_rename_no_replace(source, target)) {
    unlink(aside.c_str());
    return true;
  }
  const int cause = errno;
  (void)kestro_vfs_os_rename_no_replace(aside, target);
  errno = cause;
  return false;
}

// Has `make` create the item: in place or, to replace the target, beside it.
template <typename Make>
bool make_item(const std::string& source, const std::string& target, bool replace, Make make,
               GError** error) {
  if (!replace) return make(Target{target, target});
  if (!check_replaceable(source, target, error)) return false;

  const std::string temporary = temporary_sibling(target);
  if (make(Target{temporary, target})) {
    if (rename_over(temporary, target)) return true;
    fail(error, N_("Failed to remove \"%s\""), target);
  }
  // Only a folder can be left, and a folder only from a whole copy at a name that the system takes.
  if (!remove_file(temporary) && errno == EISDIR) {
    std::error_code ignored;
    fs::remove_all(temporary, ignored);
  }
  return false;
}

}  // namespace

bool kestro_vfs_io_xfer_copy_one(const std::string& source, const std::string& target,
                                 const KestroVfsProgress& progress, KestroVfsIoXferMode mode,
                                 GError** error) {
  const bool replace = mode == KESTRO_VFS_IO_XFER_REPLACE;
  const auto copy = [&](const Target& place) {
    return replace ? copy_tree(source, place, place.name, progress, error)
                   : copy_entry(source, place, progress, mode == KESTRO_VFS_IO_XFER_MERGE, error);
  };
  return make_item(source, target, replace, copy, error);
}

bool kestro_vfs_io_xfer_symlink_one(const std::string& source, const std::string& target, bool replace,
                                    GError** error) {
  struct stat status;
  const auto link = [&](const Target& place) { return make_link(source.c_str(), place, error); };
  return read_status(source, status, error) && make_item(source, target, replace, link, error);
}

bool kestro_vfs_io_xfer_create_one(const std::string& target, bool replace, GError** error) {
  const auto create = [&](const Target& place) {
    return create_file(place.name, 0666) || fail(error, errno);
  };
  return make_item({}, target, replace, create, error);
}

bool kestro_vfs_io_local_move_item(const std::string& source, const std::string& target, bool replace,
                                   GError** error) {
  // The kernel notices this only within one mount, and only when the target is free.
  if (kestro_vfs_io_lies_within(target, source)) return fail(error, EINVAL);
  if (!replace) return kestro_vfs_os_rename_no_replace(source, target) || fail(error, errno);

  if (!check_replaceable(source, target, error)) return false;
  // Between two hard links of one file, rename succeeds without doing anything.
  if (kestro_vfs_io_same_inode(source, target)) return unlink(source.c_str()) == 0 || fail(error, errno);
  return rename_over(source, target) || fail(error, errno);
}
