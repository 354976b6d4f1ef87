/*
 * Carries out copies, links, moves, creations and removals of one item, then tells the caller and
 * the rest of the program about it. Copies, links and moves share one route: a lambda picks the
 * trash or the local implementation, and make_from runs it, announces the new path or puts a
 * message in front of the cause. Announcements drop stale thumbnails and feed the file monitor,
 * and they come only after the operation has succeeded. The helpers that inspect items first turn
 * a path into its local name, so that they work for trashed items too.
 */
#include "kestro-vfs/io/kestro-vfs-io-ops.h"

#include <dirent.h>
#include <sys/stat.h>

#include "glue/glue.h"
#include "kestro-vfs/core/kestro-vfs-errors.h"
#include "kestro-vfs/io/kestro-vfs-io-identity.h"
#include "kestro-vfs/io/kestro-vfs-io-trash.h"
#include "kestro-vfs/io/kestro-vfs-os.h"
#include "kestro-vfs/system/kestro-vfs-monitor.h"
#include "kestro-vfs/thumbnails/kestro-vfs-thumb-factory.h"

namespace {

using Path = glue::Ref<KestroVfsPath>;

// One side in the trash is enough, since taking an item out needs the trash code as much as
// putting one in.
bool involves_trash(const KestroVfsPath* source, const KestroVfsPath* target) {
  return kestro_vfs_path_is_trash(source) || kestro_vfs_path_is_trash(target);
}

// The cause must be set, as its domain and code are read here and passed on; a caller can thus
// still test for a missing file, say, after the text has changed. Returns false so that callers
// can fail and return in one statement.
bool fail(GError** error, const std::string& text, const glue::Error& cause) {
  g_set_error(error, cause->domain, cause->code, "%s: %s", text.c_str(), cause.message());
  return false;
}

// The event is sent whatever the flags say; KESTRO_VFS_IO_OPS_KEEP_THUMBNAILS spares only the
// thumbnail.
void announce_removed(KestroVfsPath* path, KestroVfsIoOpsFlags flags = KESTRO_VFS_IO_OPS_NONE) {
  if (!(flags & KESTRO_VFS_IO_OPS_KEEP_THUMBNAILS)) kestro_vfs_thumbnail_remove_for_path(path);
  kestro_vfs_monitor_feed(KESTRO_VFS_MONITOR_EVENT_DELETED, path);
}

// A replaced path is announced as removed first, so the thumbnail of the old file goes and
// listeners get DELETED followed by CREATED. `replaced` is what the caller asked for, not a
// finding that something was there.
void announce_created(KestroVfsPath* path, bool replaced) {
  if (replaced) announce_removed(path);
  kestro_vfs_monitor_feed(KESTRO_VFS_MONITOR_EVENT_CREATED, path);
}

// Runs an operation that makes a new item from the source, and announces the item or words the failure.
template <typename Operation>
Path make_from(KestroVfsPath* source, KestroVfsPath* target, bool replace, const char* untranslated_format,
               Operation operation, GError** error) {
  // The operation must set its cause whenever it returns null, because fail() reads it. The event
  // names the path that the operation returned, not `target`, as the item may have ended up under
  // another name.
  glue::Error cause;
  Path made = operation(cause.out());
  if (made) {
    announce_created(made.get(), replace);
  } else {
    // Callers mark the format with N_ and it is translated here, only on failure. It needs two %s,
    // the source first.
    fail(error,
         glue::format(_(untranslated_format), kestro_vfs_io_ops_display_name(source).c_str(),
                      kestro_vfs_io_ops_display_name(target).c_str()),
         cause);
  }
  return made;
}

// Inside a tree, in the trash or not, the names of the files on disk are those of the paths.
Path copy_within(KestroVfsPath* source, KestroVfsPath* target, bool replace,
                 const KestroVfsProgress& progress, const KestroVfsIoXferWithin& within, GError** error) {
  if (!involves_trash(source, target))
    return kestro_vfs_io_local_copy_item(source, target, replace, progress, &within, error);
  // The local copy needs both ends in the FILE scheme. If either translation fails, `error` is
  // already set and null passes through the conditions below without a copy being tried.
  const Path local_source = _kestro_vfs_path_translate(source, KESTRO_VFS_PATH_SCHEME_FILE, error);
  const Path local_target =
      local_source ? _kestro_vfs_path_translate(target, KESTRO_VFS_PATH_SCHEME_FILE, error) : nullptr;
  const Path copy = local_target ? kestro_vfs_io_local_copy_item(local_source.get(), local_target.get(),
                                                                 replace, progress, &within, error)
                                 : nullptr;
  // The copy comes back under its local path. The result is rebuilt from the target's parent and
  // the name the copy really got, so a copy that became `b` on disk is returned as the child `b`
  // of the trash folder, in the scheme the caller used.
  return copy ? _kestro_vfs_path_child(kestro_vfs_path_get_parent(target),
                                       kestro_vfs_path_get_name_view(copy.get()))
              : nullptr;
}

bool remove_local(const KestroVfsPath* path, GError** error) {
  const auto place = kestro_vfs_os_reach(kestro_vfs_path_dup_string(path));
  // Unlinking is tried first and only EISDIR leads to the call for folders, so no separate look at
  // the type is needed that could be outdated by the time of the removal. For a folder with
  // entries, the errno that remains is that of the second call, such as ENOTEMPTY.
  if (place && (unlinkat(place->folder, place->name.c_str(), 0) == 0 ||
                (errno == EISDIR && unlinkat(place->folder, place->name.c_str(), AT_REMOVEDIR) == 0)))
    return true;
  glue::set_errno_error(error, errno);
  return false;
}

bool fail_to_remove(GError** error, const KestroVfsPath* path, const glue::Error& cause) {
  const std::string name = kestro_vfs_path_dup_display_name(path);
  return fail(error, glue::format(_("Failed to remove \"%s\""), name.c_str()), cause);
}

}  // namespace

std::optional<std::string> kestro_vfs_io_ops_local_name(KestroVfsPath* path, GError** error) {
  return _kestro_vfs_path_translate_dup_string(path, KESTRO_VFS_PATH_SCHEME_FILE, error);
}

glue::Fd kestro_vfs_io_ops_open_local_folder(KestroVfsPath* path) {
  const auto file_name = kestro_vfs_io_ops_local_name(path, nullptr);
  // Callers look at errno, which a failed translation need not have set.
  if (!file_name) errno = ENOENT;
  return file_name ? kestro_vfs_os_open_folder(*file_name) : glue::Fd();
}

std::string kestro_vfs_io_ops_display_name(const KestroVfsPath* path) {
  const std::string name =
      kestro_vfs_path_is_trash(path) ? kestro_vfs_path_dup_uri(path) : kestro_vfs_path_dup_string(path);
  // The conversion substitutes what it cannot show as UTF-8, so the result is for messages and
  // must not be used to open the file.
  return glue::take_string(g_filename_display_name(name.c_str()));
}

// Writes `size` and `type` only on success. IFTODT shifts the format bits of the mode down by 12,
// so a folder's 0040000 becomes 4, which is DT_DIR; the cast relies on KestroVfsFileType having
// the DT_ values.
bool kestro_vfs_io_ops_query_size_and_type(KestroVfsPath* path, guint64* size, KestroVfsFileType* type,
                                           GError** error) {
  const auto file_name = kestro_vfs_io_ops_local_name(path, error);
  if (!file_name) return false;
  struct stat status;
  if (!kestro_vfs_os_lstat(*file_name, status)) {
    // Saved at once, since building the message may change errno.
    const int cause = errno;
    glue::set_errno_error(error, cause, _("Failed to determine file info for \"%s\""),
                          kestro_vfs_path_dup_uri(path).c_str());
    return false;
  }
  *size = status.st_size;
  *type = static_cast<KestroVfsFileType>(IFTODT(status.st_mode));
  return true;
}

bool kestro_vfs_io_ops_is_folder(KestroVfsPath* path) {
  guint64 size;
  KestroVfsFileType type;
  // Both variables are uninitialised until the query succeeds, so the order of the two tests
  // matters. A failed query counts as not a folder.
  return kestro_vfs_io_ops_query_size_and_type(path, &size, &type, nullptr) &&
         type == KESTRO_VFS_FILE_TYPE_DIRECTORY;
}

bool kestro_vfs_io_ops_same_item(KestroVfsPath* source, KestroVfsPath* target) {
  const auto source_name = kestro_vfs_io_ops_local_name(source, nullptr);
  const auto target_name = kestro_vfs_io_ops_local_name(target, nullptr);
  // False also covers a path that has no local name, so it does not prove that the items differ.
  return source_name && target_name && kestro_vfs_io_same_entry(*source_name, *target_name);
}

bool kestro_vfs_io_ops_lies_within(KestroVfsPath* path, KestroVfsPath* container) {
  const auto name = kestro_vfs_io_ops_local_name(path, nullptr);
  const auto container_name = kestro_vfs_io_ops_local_name(container, nullptr);
  return name && container_name && kestro_vfs_io_lies_within(*name, *container_name);
}

Path kestro_vfs_io_ops_copy_item(KestroVfsPath* source, KestroVfsPath* target, bool replace,
                                 const KestroVfsProgress& progress, const KestroVfsIoXferWithin* within,
                                 GError** error) {
  const auto copy = [&](GError** cause) {
    // This test comes before the one for the trash, because an item of a tree is copied between
    // open folders even there; only a given item goes to kestro_vfs_io_trash_copy_item.
    if (within) return copy_within(source, target, replace, progress, *within, cause);
    return involves_trash(source, target)
               ? kestro_vfs_io_trash_copy_item(source, target, replace, progress, cause)
               : kestro_vfs_io_local_copy_item(source, target, replace, progress, nullptr, cause);
  };
  return make_from(source, target, replace, N_("Failed to copy \"%s\" to \"%s\""), copy, error);
}

Path kestro_vfs_io_ops_link_item(KestroVfsPath* source, KestroVfsPath* target, bool replace, GError** error) {
  const auto link = [&](GError** cause) -> Path {
    if (!involves_trash(source, target)) return kestro_vfs_io_local_link_item(source, target, replace, cause);
    // The refusal goes through `cause` like other failures, so make_from words it and sends no
    // event.
    _kestro_vfs_set_g_error_not_supported(cause);
    return nullptr;
  };
  return make_from(source, target, replace, N_("Failed to link \"%s\" to \"%s\""), link, error);
}

Path kestro_vfs_io_ops_move_item(KestroVfsPath* source, KestroVfsPath* target, bool replace, GError** error) {
  const auto move = [&](GError** cause) -> Path {
    if (involves_trash(source, target)) return kestro_vfs_io_trash_move_item(source, target, replace, cause);
    // The local move reports only success or failure, so the target itself is returned, with a
    // reference of its own for the caller.
    return kestro_vfs_io_local_move_item(kestro_vfs_path_dup_string(source),
                                         kestro_vfs_path_dup_string(target), replace, cause)
               ? glue::retain(target)
               : nullptr;
  };
  Path moved = make_from(source, target, replace, N_("Failed to move \"%s\" to \"%s\""), move, error);
  // make_from has announced the new path by now, so listeners get CREATED for the target before
  // DELETED for the source.
  if (moved) announce_removed(source);
  return moved;
}

bool kestro_vfs_io_ops_create_item(KestroVfsPath* path, bool replace, GError** error) {
  glue::Error cause;
  if (!kestro_vfs_io_xfer_create_one(kestro_vfs_path_dup_string(path), replace, cause.out())) {
    const std::string name = kestro_vfs_path_dup_display_name(path);
    return fail(error, glue::format(_("Failed to create empty file \"%s\""), name.c_str()), cause);
  }
  announce_created(path, replace);
  return true;
}

bool kestro_vfs_io_ops_make_folder(KestroVfsPath* path, mode_t mode, KestroVfsIoOpsFlags flags,
                                   GError** error) {
  const auto file_name = kestro_vfs_io_ops_local_name(path, error);
  if (!file_name) return false;
  if (mkdir(file_name->c_str(), mode) == 0) {
    announce_created(path, false);
    return true;
  }
  // Kept aside, as g_file_test below may overwrite errno.
  const int cause = errno;
  // Only an existing folder is forgiven; a plain file of that name still fails with EEXIST. The
  // test follows links, so a link to a folder passes too. Nothing was made, so nothing is
  // announced.
  if (cause == EEXIST && (flags & KESTRO_VFS_IO_OPS_IGNORE_EEXIST) &&
      g_file_test(file_name->c_str(), G_FILE_TEST_IS_DIR))
    return true;
  glue::set_errno_error(error, cause, _("Failed to create directory \"%s\""),
                        glue::take_string(g_filename_display_name(file_name->c_str())).c_str());
  return false;
}

bool kestro_vfs_io_ops_remove_item(KestroVfsPath* path, KestroVfsIoOpsFlags flags, GError** error) {
  glue::Error cause;
  if (kestro_vfs_path_is_trash(path) ? kestro_vfs_io_trash_delete_item(path, cause.out())
                                     : remove_local(path, cause.out())) {
    announce_removed(path, flags);
    return true;
  }
  // An item that was already gone counts as success under this flag, but without an event, since
  // this call removed nothing.
  if ((flags & KESTRO_VFS_IO_OPS_IGNORE_ENOENT) && cause.matches(G_FILE_ERROR, G_FILE_ERROR_NOENT))
    return true;
  return fail_to_remove(error, path, cause);
}

bool kestro_vfs_io_ops_remove_at(int folder, KestroVfsPath* path, bool is_folder, int unreadable,
                                 KestroVfsIoOpsFlags flags, GError** error) {
  // Only the last name of `path` is used here, so `folder` must be its open parent. Unlike
  // remove_local, this does not try the other kind of removal, so `is_folder` has to be right.
  if (unlinkat(folder, kestro_vfs_path_get_name(path), is_folder ? AT_REMOVEDIR : 0) == 0) {
    announce_removed(path, flags);
    return true;
  }
  int reason = errno;
  if (reason == ENOENT && (flags & KESTRO_VFS_IO_OPS_IGNORE_ENOENT)) return true;
  // A folder with entries may fail as ENOTEMPTY or as EEXIST. When its entries could not be read,
  // that is a mere consequence: with `unreadable` at EACCES, the user is told EACCES. Zero leaves
  // the reason as it is.
  if (unreadable && (reason == ENOTEMPTY || reason == EEXIST)) reason = unreadable;
  glue::Error cause;
  glue::set_errno_error(cause.out(), reason);
  return fail_to_remove(error, path, cause);
}
