// Which drops a file accepts.
#include <unistd.h>

#include <algorithm>

#include "glue/glue.h"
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

// The user's own files move within a device, and so does whatever comes from the trash.
bool suggests_move(KestroFile* folder, const KestroVfsPathList& paths) {
  const guint64 device = kestro_file_get_info(folder)->device;
  for (size_t i = 0; i < std::min(paths.size(), kPathsToGuessFrom); ++i) {
    if (kestro_vfs_path_is_trash(paths[i].get())) break;
    KestroFile* file = kestro_file_cache_lookup(paths[i].get());
    if (!file) return false;
    const KestroVfsInfo* info = kestro_file_get_info(file);
    if (kestro_file_is_lazy(file) || info->device != device || info->uid != geteuid()) return false;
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
