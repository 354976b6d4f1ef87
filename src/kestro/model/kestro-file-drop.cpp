// Which drops a file accepts.
#include <unistd.h>

#include <algorithm>

#include "glue/glue.h"
#include "kestro-vfs/io/kestro-vfs-os.h"
#include "kestro/model/kestro-file-private.h"

namespace {

// The suggestion is only a guess at what the user means, not worth reading a whole selection for.
constexpr size_t kPathsToGuessFrom = 100;

constexpr GdkDragAction kNoAction{};

bool folder_refuses(const KestroVfsPath* folder, const KestroVfsPath* path) {
  if (kestro_vfs_path_is_trash(folder) && kestro_vfs_path_is_trash(path)) return true;
  const KestroVfsPath* parent = kestro_vfs_path_get_parent(path);
  return (parent && kestro_vfs_path_equal(parent, folder)) || kestro_vfs_path_equal(path, folder) ||
         kestro_vfs_path_is_ancestor(folder, path);
}

// Files move within a device when the user may take them from where they are, and so does whatever comes
// from the trash. This is read from the disk, since a drag may come from another process, which has files
// of its own.
bool suggests_move(KestroFile* folder, const KestroVfsPathList& paths) {
  struct stat target;
  if (kestro_vfs_os_at(kestro_vfs_path_dup_string(kestro_file_get_path(folder)),
                       [&](int at, const char* name) { return fstatat(at, name, &target, 0); }) != 0)
    return false;

  // A selection comes mostly from one folder, whose rule is read once.
  const KestroVfsPath* open_path = nullptr;
  glue::Fd open_folder;
  KestroVfsOsRemovalRule rule;
  for (size_t i = 0; i < std::min(paths.size(), kPathsToGuessFrom); ++i) {
    const KestroVfsPath* path = paths[i].get();
    if (kestro_vfs_path_is_trash(path)) break;
    const KestroVfsPath* parent = kestro_vfs_path_get_parent(path);
    if (!kestro_vfs_path_is_local(path) || !parent) return false;
    if (!open_path || !kestro_vfs_path_equal(open_path, parent)) {
      open_folder =
          glue::Fd(kestro_vfs_os_at(kestro_vfs_path_dup_string(parent), [](int at, const char* name) {
            return openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
          }));
      if (!open_folder) return false;
      open_path = parent;
      rule = kestro_vfs_os_removal_rule(open_folder.get());
    }
    const char* name = kestro_vfs_path_get_name(path);
    struct stat status;
    if (fstatat(open_folder.get(), name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        status.st_dev != target.st_dev || kestro_vfs_os_why_kept_at(open_folder.get(), name, rule) != 0)
      return false;
  }
  return true;
}

GdkDragAction choose_action(GdkDragAction accepted, GdkDragAction preferred) {
  for (const auto action : {preferred, GDK_ACTION_ASK, GDK_ACTION_COPY, GDK_ACTION_LINK, GDK_ACTION_MOVE})
    if (accepted & action) return action;
  return GDK_ACTION_PRIVATE;
}

}  // namespace

GdkDragAction kestro_file_accepts_drop(KestroFile* file, const KestroVfsPathList& paths,
                                       GdkDragContext* context, GdkDragAction* suggested) {
  if (paths.empty()) return kNoAction;
  const KestroVfsPath* target = kestro_file_get_path(file);
  const auto any_path = [&](auto test) {
    return std::any_of(paths.begin(), paths.end(),
                       [&](const auto& path) { return test(target, path.get()); });
  };

  GdkDragAction accepted = gdk_drag_context_get_actions(context);
  GdkDragAction preferred = gdk_drag_context_get_suggested_action(context);
  if (kestro_file_is_directory(file) && kestro_file_is_writable(file)) {
    if (any_path(folder_refuses)) return kNoAction;
    const GdkDragAction copying =
        kestro_file_is_trashed(file) ? kNoAction : GDK_ACTION_COPY | GDK_ACTION_LINK;
    accepted = accepted & (copying | GDK_ACTION_MOVE | GDK_ACTION_ASK);
    if (preferred == GDK_ACTION_COPY && (accepted & GDK_ACTION_MOVE) && suggests_move(file, paths))
      preferred = GDK_ACTION_MOVE;
  } else {
    if (!kestro_file_is_executable(file) || any_path(kestro_vfs_path_equal)) return kNoAction;
    accepted = accepted & (GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK | GDK_ACTION_PRIVATE);
  }
  if (suggested) *suggested = choose_action(accepted, preferred);
  return accepted;
}
