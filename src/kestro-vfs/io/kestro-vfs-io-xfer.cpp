#include "kestro-vfs/io/kestro-vfs-io-xfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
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

// Where the system finds an item: a name within an open folder, or within the working folder when it is
// absolute. `shown` is the absolute name that the user knows the item by.
struct Place {
  int folder = AT_FDCWD;
  std::string name;
  std::string shown;

  const char* at() const { return name.c_str(); }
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

// An item of a tree is the last part of its name within the folder that holds it, `folder`; a given item
// is reached by its absolute name, however long, through a folder that `owner` keeps open.
std::optional<Place> reach(const std::string& absolute_name, const int* folder, glue::Fd& owner) {
  if (folder) return Place{*folder, absolute_name.substr(absolute_name.rfind('/') + 1), absolute_name};
  auto place = kestro_vfs_os_reach(absolute_name);
  if (!place) return std::nullopt;
  owner = std::move(place->owned);
  return Place{place->folder, std::move(place->name), absolute_name};
}

bool read_status(const Place& item, struct stat& status, GError** error) {
  return fstatat(item.folder, item.at(), &status, AT_SYMLINK_NOFOLLOW) == 0 ||
         fail(error, N_("Failed to determine file info for \"%s\""), item.shown);
}

bool is_folder(const Place& item) {
  struct stat status;
  return fstatat(item.folder, item.at(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

// Why an item of a tree is no longer what reading the tree found, or 0.
int change_of(const struct stat& status, const KestroVfsIoXferWithin& within) {
  if ((status.st_mode & S_IFMT) == within.type && status.st_dev == within.device) return 0;
  if (S_ISLNK(status.st_mode)) return ELOOP;
  return S_ISDIR(within.type) ? ENOTDIR : S_ISDIR(status.st_mode) ? EISDIR : ESTALE;
}

glue::Fd create_file(const Place& item, mode_t mode) {
  return glue::Fd(openat(item.folder, item.at(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
}

bool remove_file(const Place& item) {
  return unlinkat(item.folder, item.at(), 0) == 0;
}

// Removes a folder that a failed copy left, with all that it holds.
void remove_tree(int folder, const char* name) {
  const glue::Fd inside = kestro_vfs_os_open_folder_at(folder, name);
  if (const auto entries = inside ? kestro_vfs_os_read_entries(inside.get()) : std::nullopt) {
    for (const KestroVfsOsEntry& entry : *entries) {
      if (unlinkat(inside.get(), entry.name.c_str(), 0) != 0 && errno == EISDIR)
        remove_tree(inside.get(), entry.name.c_str());
    }
  }
  unlinkat(folder, name, AT_REMOVEDIR);
}

// The content of a link, however long.
std::optional<std::string> read_link(const Place& item) {
  for (std::string content(256, '\0');; content.resize(2 * content.size())) {
    const ssize_t length = readlinkat(item.folder, item.at(), content.data(), content.size());
    if (length < 0) return std::nullopt;
    if (static_cast<size_t>(length) < content.size()) return content.substr(0, length);
  }
}

bool make_link(const char* content, const Place& target, GError** error) {
  return symlinkat(content, target.folder, target.at()) == 0 ||
         fail(error, N_("Failed to create symbolic link \"%s\""), target.shown);
}

// Copying.

// Copies the bytes from `start` to `end` at the same place in the copy, and moves `end` to where the file
// ends when that comes first: it may have shrunk, or have stated more than it holds. The kernel's copy may
// decline or fail midway, and then reading and writing goes on from where it stopped and tells which side
// failed.
bool copy_stretch(const glue::Fd& from, const glue::Fd& to, off_t start, off_t& end, const Place& source,
                  const Place& target, const KestroVfsProgress& progress, GError** error) {
  off_t in = start;
  off_t out = start;
  while (in < end) {
    const auto wanted = static_cast<size_t>(std::min<off_t>(end - in, kKernelChunk));
    const ssize_t count = copy_file_range(from.get(), &in, to.get(), &out, wanted, 0);
    if (count == 0) end = in;
    if (count <= 0) break;
    if (!progress(count)) return fail(error, EINTR);
  }
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  while (in < end) {
    const ssize_t count =
        pread(from.get(), buffer.get(), static_cast<size_t>(std::min<off_t>(end - in, kBufferSize)), in);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return fail(error, N_("Failed to read data from \"%s\""), source.shown);
    if (count == 0) end = in;
    if (count == 0) break;
    for (ssize_t written = 0; written < count;) {
      const ssize_t part = pwrite(to.get(), buffer.get() + written, count - written, in + written);
      if (part < 0 && errno == EINTR) continue;
      if (part <= 0) return fail(error, N_("Failed to write data to \"%s\""), target.shown);
      written += part;
    }
    in += count;
    if (!progress(count)) return fail(error, EINTR);
  }
  return true;
}

// A file that has fewer blocks than its size needs has holes, which the copy keeps: only the stretches of
// data are copied, and setting the size at the end leaves a hole after the last one too. Clears `holes`
// and copies nothing when the file system cannot tell where they are.
bool copy_holes(const glue::Fd& from, const glue::Fd& to, off_t size, const Place& source,
                const Place& target, const KestroVfsProgress& progress, bool& holes, GError** error) {
  for (off_t offset = 0; offset < size;) {
    off_t data = lseek(from.get(), offset, SEEK_DATA);
    if (data < 0 && errno != ENXIO) {
      if (offset == 0 && (errno == EINVAL || errno == EOPNOTSUPP)) {
        holes = false;
        return false;
      }
      return fail(error, N_("Failed to read data from \"%s\""), source.shown);
    }
    data = data < 0 ? size : std::min(data, size);
    if (data > offset && !progress(data - offset)) return fail(error, EINTR);
    if (data == size) break;
    const off_t hole = lseek(from.get(), data, SEEK_HOLE);
    if (hole < 0) return fail(error, N_("Failed to read data from \"%s\""), source.shown);
    offset = std::min(hole, size);
    const off_t stretch_end = offset;
    if (!copy_stretch(from, to, data, offset, source, target, progress, error)) return false;
    if (offset < stretch_end) size = offset;
  }
  return ftruncate(to.get(), size) == 0 || fail(error, N_("Failed to write data to \"%s\""), target.shown);
}

bool has_holes(const struct stat& status) {
  constexpr off_t kBlockUnit = 512;  // of st_blocks
  return status.st_size > 0 && status.st_blocks * kBlockUnit < status.st_size;
}

bool copy_data(const glue::Fd& from, const glue::Fd& to, off_t size, const Place& source, const Place& target,
               const KestroVfsProgress& progress, GError** error) {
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
    if (count < 0) return fail(error, N_("Failed to read data from \"%s\""), source.shown);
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

// Opens the file that was looked at, and only that: what took its place meanwhile fails, and a fifo there
// does not hold the copy up.
glue::Fd open_regular(const Place& source, const struct stat& looked_at) {
  glue::Fd from(openat(source.folder, source.at(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status;
  if (!from || fstat(from.get(), &status) != 0) return glue::Fd();
  if (status.st_dev != looked_at.st_dev || status.st_ino != looked_at.st_ino) {
    errno = ESTALE;
    return glue::Fd();
  }
  return from;
}

// Whether the file of an open descriptor still has that name, in a folder that still exists. Another
// program may have removed either while the copy was written, and what nobody can reach is lost.
bool is_reachable(const glue::Fd& file, const Place& item) {
  struct stat made;
  struct stat named;
  struct stat folder;
  return fstat(file.get(), &made) == 0 && made.st_nlink > 0 &&
         fstatat(item.folder, item.at(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == made.st_dev &&
         named.st_ino == made.st_ino &&
         (item.folder == AT_FDCWD || (fstat(item.folder, &folder) == 0 && folder.st_nlink > 0));
}

bool copy_regular(const Place& source, const struct stat& status, const Place& target,
                  const KestroVfsProgress& progress, GError** error) {
  const glue::Fd from = open_regular(source, status);
  if (!from) return fail(error, N_("Failed to open \"%s\" for reading"), source.shown);

  glue::Fd to = create_file(target, mode_for_copy(from, status));
  if (!to && (errno == EEXIST || errno == EISDIR || errno == EMLINK)) {
    g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_EXIST,
                        describe(_("The file \"%s\" already exists"), target.shown).c_str());
    return false;
  }
  if (!to) return fail(error, N_("Failed to open \"%s\" for writing"), target.shown);

  bool holes = has_holes(status);
  bool written = holes && copy_holes(from, to, status.st_size, source, target, progress, holes, error);
  if (!holes) written = copy_data(from, to, status.st_size, source, target, progress, error);
  if (written) copy_attributes(status, to);
  // Once the name is no longer the copy's, whatever it leads to stays.
  const bool reachable = is_reachable(to, target);
  if (written && !reachable) {
    g_set_error_literal(
        error, G_FILE_ERROR, G_FILE_ERROR_NOENT,
        describe(_("The copy \"%s\" was removed while it was written"), target.shown).c_str());
    return false;
  }
  if (written && to.close()) return true;
  if (written) fail(error, N_("Failed to write data to \"%s\""), target.shown);
  if (!reachable) return false;
  if (!remove_file(target) && errno != ENOENT) {
    // A partial file that stays behind is the worse news.
    const int cause = errno;
    g_clear_error(error);
    errno = cause;
    fail(error, N_("Failed to remove \"%s\""), target.shown);
  }
  return false;
}

// Copies an item that has no data of its own.
bool copy_dataless(const Place& source, mode_t mode, const Place& target, bool merge, GError** error) {
  if (S_ISDIR(mode)) {
    return (merge && is_folder(target)) ||
           mkdirat(target.folder, target.at(), (mode & ALLPERMS) | kOwnerReadWrite) == 0 ||
           fail(error, N_("Failed to create directory \"%s\""), target.shown);
  }
  if (S_ISFIFO(mode)) {
    return mknodat(target.folder, target.at(), S_IFIFO | (mode & ACCESSPERMS), 0) == 0 ||
           fail(error, N_("Failed to create named fifo \"%s\""), target.shown);
  }
  if (S_ISLNK(mode)) {
    // Read within its folder: by its name, another file may be there by now, or none that can be reached.
    const auto content = read_link(source);
    if (!content) return fail(error, N_("Failed to open \"%s\" for reading"), source.shown);
    return make_link(content->c_str(), target, error);
  }
  g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Special files cannot be copied"));
  return false;
}

// Fills the source's status.
bool copy_entry(const Place& source, const Place& target, const KestroVfsIoXferWithin* within,
                const KestroVfsProgress& progress, bool merge, struct stat& status, GError** error) {
  if (!read_status(source, status, error)) return false;
  if (const int change = within ? change_of(status, *within) : 0) {
    errno = change;
    return fail(error, N_("Failed to open \"%s\" for reading"), source.shown);
  }
  if (S_ISREG(status.st_mode)) return copy_regular(source, status, target, progress, error);
  if (!copy_dataless(source, status.st_mode, target, merge, error)) return false;
  progress(status.st_size);
  return true;
}

// Whether an entry of an open folder is the top of the copy, which may lie inside the source and is not
// copied into itself.
bool is_top(int folder, const KestroVfsOsEntry& entry, const struct stat& top) {
  struct stat status;
  return (entry.type == DT_DIR || entry.type == DT_UNKNOWN) &&
         fstatat(folder, entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         status.st_dev == top.st_dev && status.st_ino == top.st_ino;
}

// `top` is null for the top itself.
bool copy_tree(const Place& source, const Place& target, const KestroVfsIoXferWithin* within,
               const struct stat* top, const KestroVfsProgress& progress, GError** error) {
  struct stat status;
  if (!copy_entry(source, target, within, progress, false, status, error)) return false;
  if (!S_ISDIR(status.st_mode)) return true;

  const glue::Fd from = kestro_vfs_os_open_folder_at(source.folder, source.at());
  if (!from) return fail(error, N_("Failed to open \"%s\" for reading"), source.shown);
  const glue::Fd to = kestro_vfs_os_open_folder_at(target.folder, target.at());
  struct stat made;
  if (!to || fstat(to.get(), &made) != 0)
    return fail(error, N_("Failed to open \"%s\" for writing"), target.shown);
  const auto entries = kestro_vfs_os_read_entries(from.get());
  if (!entries) return fail(error, N_("Failed to open \"%s\" for reading"), source.shown);
  for (const KestroVfsOsEntry& entry : *entries) {
    if (!progress(0)) return fail(error, EINTR);
    if (is_top(from.get(), entry, top ? *top : made)) continue;
    const std::string name = "/" + entry.name;
    if (!copy_tree({from.get(), entry.name, source.shown + name}, {to.get(), entry.name, target.shown + name},
                   nullptr, top ? top : &made, progress, error))
      return false;
  }
  return true;
}

// Replacing.

// Beside the item, in the same folder, and shown as the item itself. The item's own name is no part of it,
// since that may be as long as a name can be.
Place temporary_sibling(const Place& item) {
  const std::string name = glue::format(".ostranel-%08x%08x", g_random_int(), g_random_int());
  return {item.folder, fs::path(item.name).replace_filename(name), item.shown};
}

// `source` is empty for a new item that comes from nowhere.
bool check_replaceable(const std::string& source, const Place& target, GError** error) {
  if (is_folder(target) && !kestro_vfs_os_folder_is_empty_at(target.folder, target.at())) {
    errno = ENOTEMPTY;
    return fail(error, N_("Failed to remove \"%s\""), target.shown);
  }
  if (source.empty() || !kestro_vfs_io_depends_on(source, target.shown)) return true;
  g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_LOOP,
                      _("An item cannot replace the file that it leads to"));
  return false;
}

// An item within the folder that its name leads to, held open in `owner`, so that renaming what lies on the
// way does not change what the place is. Sets errno on failure.
std::optional<Place> reach_in_folder(const std::string& absolute_name, glue::Fd& owner) {
  // Split by hand: each file of a transfer comes here.
  const size_t slash = absolute_name.rfind('/');
  if (slash == std::string::npos) {
    errno = ENOENT;  // as for a folder of no name: a name of one part would lead into itself
    return std::nullopt;
  }
  const std::string container = slash == 0 ? "/" : absolute_name.substr(0, slash);
  owner = glue::Fd(kestro_vfs_os_at(container, [](int folder, const char* folder_name) {
    return openat(folder, folder_name, O_PATH | O_DIRECTORY | O_CLOEXEC);
  }));
  if (!owner) return std::nullopt;
  return Place{owner.get(), absolute_name.substr(slash + 1), absolute_name};
}

bool rename_no_replace(const Place& source, const Place& target) {
  return kestro_vfs_os_rename_no_replace_at(source.folder, source.at(), target.folder, target.at());
}

// Like rename, also between a folder and something else. A failure loses no content and sets errno.
bool rename_over(const Place& source, const Place& target) {
  if (renameat(source.folder, source.at(), target.folder, target.at()) == 0) return true;
  if (errno == EISDIR)
    return unlinkat(target.folder, target.at(), AT_REMOVEDIR) == 0 && rename_no_replace(source, target);
  if (errno != ENOTDIR) return false;

  const Place aside = temporary_sibling(target);
  if (!rename_no_replace(target, aside)) return false;
  if (rename_no_replace(source, target)) {
    unlinkat(aside.folder, aside.at(), 0);
    return true;
  }
  const int cause = errno;
  (void)rename_no_replace(aside, target);
  errno = cause;
  return false;
}

// Has `make` create the item: in place or, to replace the target, beside it.
template <typename Make>
bool make_item(const std::string& source, const Place& target, bool replace, Make make, GError** error) {
  if (!replace) return make(target);
  if (!check_replaceable(source, target, error)) return false;

  const Place temporary = temporary_sibling(target);
  if (make(temporary)) {
    if (rename_over(temporary, target)) return true;
    fail(error, N_("Failed to remove \"%s\""), target.shown);
  }
  // Only a folder can be left, and a folder only from a whole copy at a name that the system takes.
  if (!remove_file(temporary) && errno == EISDIR) remove_tree(temporary.folder, temporary.at());
  return false;
}

}  // namespace

bool kestro_vfs_io_xfer_copy_one(const std::string& source, const std::string& target,
                                 const KestroVfsProgress& progress, KestroVfsIoXferMode mode,
                                 const KestroVfsIoXferWithin* within, GError** error) {
  glue::Fd source_folder;
  glue::Fd target_folder;
  const auto from = reach(source, within ? &within->source_folder : nullptr, source_folder);
  if (!from) return fail(error, N_("Failed to determine file info for \"%s\""), source);
  const auto to = reach(target, within ? &within->target_folder : nullptr, target_folder);
  if (!to) return fail(error, N_("Failed to open \"%s\" for writing"), target);

  const bool replace = mode == KESTRO_VFS_IO_XFER_REPLACE;
  const auto copy = [&](const Place& place) {
    struct stat status;
    return replace
               ? copy_tree(*from, place, within, nullptr, progress, error)
               : copy_entry(*from, place, within, progress, mode == KESTRO_VFS_IO_XFER_MERGE, status, error);
  };
  return make_item(source, *to, replace, copy, error);
}

bool kestro_vfs_io_xfer_symlink_one(const std::string& source, const std::string& target, bool replace,
                                    GError** error) {
  struct stat status;
  glue::Fd folder;
  const auto to = reach(target, nullptr, folder);
  const auto link = [&](const Place& place) { return make_link(source.c_str(), place, error); };
  if (!kestro_vfs_os_lstat(source, status))
    return fail(error, N_("Failed to determine file info for \"%s\""), source);
  return (to || fail(error, N_("Failed to create symbolic link \"%s\""), target)) &&
         make_item(source, *to, replace, link, error);
}

bool kestro_vfs_io_xfer_create_one(const std::string& target, bool replace, GError** error) {
  glue::Fd folder;
  const auto to = reach(target, nullptr, folder);
  const auto create = [&](const Place& place) { return create_file(place, 0666) || fail(error, errno); };
  return (to || fail(error, errno)) && make_item({}, *to, replace, create, error);
}

bool kestro_vfs_io_local_move_item(const std::string& source, const std::string& target, bool replace,
                                   GError** error) {
  // The kernel notices this only within one mount, and only when the target is free.
  if (kestro_vfs_io_lies_within(target, source)) return fail(error, EINVAL);
  // The target may be a link that the names lead through.
  glue::Fd source_folder;
  glue::Fd target_folder;
  const auto from = reach_in_folder(source, source_folder);
  const auto to = from ? reach_in_folder(target, target_folder) : std::nullopt;
  if (!to) return fail(error, errno);
  if (!replace) return rename_no_replace(*from, *to) || fail(error, errno);

  if (!check_replaceable(source, *to, error)) return false;
  // Between two hard links of one file, rename succeeds without doing anything.
  if (kestro_vfs_io_same_inode(source, target)) return remove_file(*from) || fail(error, errno);
  return rename_over(*from, *to) || fail(error, errno);
}
