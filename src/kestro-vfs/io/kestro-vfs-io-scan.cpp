/*
 * Walks folders in two ways. A scan gathers the entries of a folder, and on request of those below
 * it, into one flat list, on disk or in the trash. A tree read descends through open folder
 * descriptors instead and keeps the nesting, noting on an item why it could not be read. The scan
 * polls the optional cancel flag before each subfolder, the tree read before each entry; both
 * report a cancelled run as EINTR and hand out no partial result.
 */
#include "kestro-vfs/io/kestro-vfs-io-scan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "kestro-vfs/core/kestro-vfs-errors.h"
#include "kestro-vfs/io/kestro-vfs-io-trash.h"
#include "kestro-vfs/io/kestro-vfs-os.h"

namespace {

// Such failures concern one subfolder, closed or gone meanwhile, and need not spoil the rest.
// EINTR has to stay out, or a cancelled scan could pass for a finished one.
bool is_reason_to_skip(const glue::Error& error) {
  constexpr GFileError kCodes[] = {G_FILE_ERROR_ACCES, G_FILE_ERROR_NOENT, G_FILE_ERROR_NOTDIR,
                                   G_FILE_ERROR_PERM};
  return std::ranges::any_of(kCodes, [&](GFileError code) { return error.matches(G_FILE_ERROR, code); });
}

bool scan_into(KestroVfsPathList& result, KestroVfsPath* path, const std::atomic<bool>* cancelled,
               KestroVfsIoScanFlags flags, GError** error) {
  const bool follow = flags & KESTRO_VFS_IO_SCAN_FOLLOW_LINKS;
  KestroVfsPathList subfolders;
  // Without the recursive flag `subfolders` stays empty, so the loop below does nothing and the
  // cancel flag is not polled.
  KestroVfsPathList* wanted = flags & KESTRO_VFS_IO_SCAN_RECURSIVE ? &subfolders : nullptr;
  auto entries =
      kestro_vfs_path_is_trash(path)
          ? kestro_vfs_io_trash_scan_folder(path, follow, wanted, error)
          : kestro_vfs_os_read_folder(path, kestro_vfs_path_dup_string(path), follow, wanted, error);
  if (!entries) return false;

  for (const auto& subfolder : subfolders) {
    if (cancelled && *cancelled) {
      _kestro_vfs_set_g_error_from_errno(error, EINTR);
      return false;
    }
    glue::Error failure;
    // Only subfolders get this leniency. A failure to read the folder that the caller named is
    // returned whatever its code.
    if (!scan_into(result, subfolder.get(), cancelled, flags, failure.out()) && !is_reason_to_skip(failure)) {
      failure.propagate(error);
      return false;
    }
  }
  // Added after the contents of the subfolders, so deeper entries come first: for a folder with a
  // file `x` and a subfolder holding `c`, the list has `c` before `x`.
  std::ranges::move(*entries, std::back_inserter(result));
  return true;
}

// read() takes in one item and, for a folder, calls read_below(), which calls read() for the
// entries, so the two recurse down the tree. Trouble below the top is noted in the tree and does
// not end the walk.
class TreeReader {
 public:
  TreeReader(KestroVfsIoTreeFlags flags, const std::atomic<bool>* cancelled)
      : flags_(flags), cancelled_(cancelled) {}

  void read_below(int folder, KestroVfsIoTree& tree) {
    const auto entries = kestro_vfs_os_read_entries(folder);
    if (!entries) {
      tree.unreadable = errno;
      return;
    }
    tree.children.reserve(entries->size());
    // The rule belongs to the folder, so it is fetched once and serves for all entries.
    const bool removal = (flags_ & KESTRO_VFS_IO_TREE_REMOVAL) && !entries->empty();
    const KestroVfsOsRemovalRule rule =
        removal ? kestro_vfs_os_removal_rule(folder) : KestroVfsOsRemovalRule{};
    for (const KestroVfsOsEntry& entry : *entries) {
      // This leaves a partial tree, which kestro_vfs_io_tree_read drops because it tests the flag
      // again at the end. The flag must therefore stay set once it is set.
      if (cancelled()) return;
      KestroVfsIoTree& child = tree.children.emplace_back();
      child.path = _kestro_vfs_path_child(tree.path.get(), entry.name);
      child.type = static_cast<KestroVfsFileType>(entry.type);
      // Gone meanwhile, there is nothing to do about it. Otherwise working on it tells what is wrong.
      if (!read(folder, entry.name.c_str(), child)) {
        if (errno == ENOENT) {
          tree.children.pop_back();
          continue;
        }
        child.unreadable = errno;
      }
      // An empty folder has no entry to let go, so it may be closed to the user.
      if (removal && !tree.fixed) tree.fixed = kestro_vfs_os_why_kept_at(folder, entry.name.c_str(), rule);
    }
  }

  // False when the item cannot be looked at; errno says why.
  bool read(int folder, const char* name, KestroVfsIoTree& tree) {
    // A listing may leave the type unknown, and then the status is needed even if no sizes were
    // asked for. When it is skipped, size, device and inode keep their initial values.
    if ((flags_ & KESTRO_VFS_IO_TREE_SIZES) || tree.type == KESTRO_VFS_FILE_TYPE_UNKNOWN) {
      struct stat status;
      if (fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
      tree.type = static_cast<KestroVfsFileType>(IFTODT(status.st_mode));
      tree.size = status.st_size;
      tree.device = status.st_dev;
      tree.inode = status.st_ino;
    }
    _kestro_vfs_path_set_dtype(tree.path.get(), tree.type);
    if (!tree.is_folder()) return true;
    const glue::Fd inside = kestro_vfs_os_open_folder_at(folder, name);
    if (!inside) {
      // Not a failure of read(): the folder itself is known and stays in the tree, with the reason
      // that kestro_vfs_io_ops_remove_at takes as `unreadable`.
      tree.unreadable = errno;
      return true;
    }
    read_below(inside.get(), tree);
    return true;
  }

  bool cancelled() const { return cancelled_ && *cancelled_; }

 private:
  KestroVfsIoTreeFlags flags_;
  // Null when the walk cannot be cancelled. Borrowed, so the flag must outlive the reader.
  const std::atomic<bool>* cancelled_;
};

}  // namespace

// Counts the item itself too: a folder with two files and a subfolder holding one file gives 1 + 1
// + 1 + 2 = 5.
size_t KestroVfsIoTree::count() const {
  size_t items = 1;
  for (const KestroVfsIoTree& child : children) items += child.count();
  return items;
}

std::optional<KestroVfsIoTree> kestro_vfs_io_tree_read(int folder, const char* name,
                                                       glue::Ref<KestroVfsPath> path,
                                                       KestroVfsIoTreeFlags flags,
                                                       const std::atomic<bool>* cancelled, GError** error) {
  TreeReader reader(flags, cancelled);
  KestroVfsIoTree tree{std::move(path)};
  // Only a top item that cannot be looked at is an error. A top folder that cannot be opened still
  // yields a tree, with `unreadable` set.
  if (!reader.read(folder, name, tree)) {
    _kestro_vfs_set_g_error_from_current_errno(error);
    return std::nullopt;
  }
  if (reader.cancelled()) {
    _kestro_vfs_set_g_error_from_errno(error, EINTR);
    return std::nullopt;
  }
  return tree;
}

std::optional<KestroVfsIoTree> kestro_vfs_io_tree_read_path(KestroVfsPath* path, KestroVfsIoTreeFlags flags,
                                                            const std::atomic<bool>* cancelled,
                                                            GError** error) {
  const auto file_name = _kestro_vfs_path_translate_dup_string(path, KESTRO_VFS_PATH_SCHEME_FILE, error);
  if (!file_name) return std::nullopt;
  // The name passed on below points into `place`, which must last until the read returns.
  const auto place = kestro_vfs_os_reach(*file_name);
  if (!place) {
    _kestro_vfs_set_g_error_from_current_errno(error);
    return std::nullopt;
  }
  return kestro_vfs_io_tree_read(place->folder, place->name.c_str(), glue::retain(path), flags, cancelled,
                                 error);
}

std::optional<KestroVfsPathList> kestro_vfs_io_scan_folder(KestroVfsPath* path,
                                                           const std::atomic<bool>* cancelled,
                                                           KestroVfsIoScanFlags flags, GError** error) {
  KestroVfsPathList result;
  if (!scan_into(result, path, cancelled, flags, error)) return std::nullopt;
  return result;
}
