#include "kestro-vfs/jobs/kestro-vfs-io-jobs.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <unordered_map>

#include "glue/glue.h"
#include "kestro-vfs/io/kestro-vfs-io-ops.h"
#include "kestro-vfs/io/kestro-vfs-io-scan.h"
#include "kestro-vfs/io/kestro-vfs-io-trash.h"
#include "kestro-vfs/io/kestro-vfs-os.h"
#include "kestro-vfs/jobs/kestro-vfs-job-private.h"
#include "kestro-vfs/system/kestro-vfs-monitor.h"
#include "kestro-vfs/thumbnails/kestro-vfs-thumb-factory.h"

namespace {

using Trees = std::vector<KestroVfsIoTree>;

// The trees of the given paths, or of the trash's items for its root. A path that cannot be read stays as
// an item alone, so that working on it tells why; one that has gone is left out.
Trees read_trees(KestroVfsJob* job, const KestroVfsPathList& paths) {
  _kestro_vfs_job_info_message(job, _("Preparing..."));
  Trees trees;
  const auto add = [&](KestroVfsPath* path) {
    glue::Error cause;
    if (auto tree =
            kestro_vfs_io_tree_read_path(path, KESTRO_VFS_IO_TREE_NONE, &job->state.cancelled, cause.out()))
      trees.push_back(std::move(*tree));
    else if (!cause.matches(G_FILE_ERROR, G_FILE_ERROR_NOENT))
      trees.push_back({glue::retain(path)});
  };
  for (const auto& path : paths) {
    if (kestro_vfs_job_cancelled(job)) break;
    if (!kestro_vfs_path_is_root(path.get())) {
      add(path.get());
    } else if (kestro_vfs_path_is_trash(path.get())) {
      const auto items = kestro_vfs_io_trash_scan_folder(path.get(), false, nullptr, nullptr);
      for (const auto& item : items.value_or(KestroVfsPathList{})) add(item.get());
    }
  }
  return trees;
}

size_t count_items(const Trees& trees) {
  size_t count = 0;
  for (const KestroVfsIoTree& tree : trees) count += tree.count();
  return count;
}

// Opens a given folder, however deep it lies. Sets errno on failure.
bool fail_to_remove(const KestroVfsPath* path, int reason, GError** error) {
  glue::set_errno_error(error, reason, _("Failed to remove \"%s\""),
                        kestro_vfs_path_dup_display_name(path).c_str());
  return false;
}

// Removes trees by descriptor, each folder after its contents. What resists is asked about and the rest
// goes on; a folder that keeps skipped entries stays without a question of its own.
class Remover {
 public:
  explicit Remover(KestroVfsJob* job) : job_(job) {}

  // `folder` holds the item, or is -1 for a given item, which is reached by its path.
  bool remove(int folder, const KestroVfsIoTree& tree) {
    if (kestro_vfs_job_cancelled(job_)) return false;
    bool emptied = true;
    if (tree.is_folder() && !tree.children.empty()) {
      glue::Fd inside;
      const bool opened = _kestro_vfs_job_try_or_skip(job_, [&](GError** failure) {
        const char* name = kestro_vfs_path_get_name(tree.path.get());
        inside = folder >= 0 ? kestro_vfs_os_open_folder_at(folder, name)
                             : kestro_vfs_io_ops_open_local_folder(tree.path.get());
        return inside || fail_to_remove(tree.path.get(), errno, failure);
      });
      if (!opened) return false;
      for (const KestroVfsIoTree& child : tree.children) emptied = remove(inside.get(), child) && emptied;
    }
    if (!emptied || kestro_vfs_job_cancelled(job_)) return false;

    _kestro_vfs_job_process_path(job_, tree.path.get());
    constexpr auto kFlags = KESTRO_VFS_IO_OPS_IGNORE_ENOENT | KESTRO_VFS_IO_OPS_KEEP_THUMBNAILS;
    const bool removed = _kestro_vfs_job_try_or_skip(job_, [&](GError** failure) {
      if (folder >= 0) {
        return kestro_vfs_io_ops_remove_at(folder, tree.path.get(), tree.is_folder(), tree.unreadable, kFlags,
                                           failure);
      }
      glue::Error cause;
      if (kestro_vfs_io_ops_remove_item(tree.path.get(), kFlags, cause.out())) return true;
      // "Not empty" would hide why it could not be emptied.
      if (tree.unreadable) return fail_to_remove(tree.path.get(), tree.unreadable, failure);
      cause.propagate(failure);
      return false;
    });
    if (removed) removed_.push_back(tree.path);
    return removed;
  }

  const KestroVfsPathList& removed() const { return removed_; }

 private:
  KestroVfsJob* job_;
  KestroVfsPathList removed_;
};

void remove_trees(KestroVfsJob* job, const Trees& trees) {
  Remover remover(job);
  for (const KestroVfsIoTree& tree : trees) (void)remover.remove(-1, tree);
  kestro_vfs_thumbnail_remove_for_paths(remover.removed());
}

// Calls the step with each path in turn, reporting progress. False when a step failed; a cancellation is
// no failure.
template <typename Step>
bool for_each_path(KestroVfsJob* job, const KestroVfsPathList& paths, Step step) {
  _kestro_vfs_job_set_total_paths(job, paths);
  for (const auto& path : paths) {
    if (kestro_vfs_job_cancelled(job)) break;
    _kestro_vfs_job_process_path(job, path.get());
    if (!step(path.get())) return false;
  }
  return true;
}

bool may_overwrite(KestroVfsJob* job, const std::string& message) {
  return _kestro_vfs_job_ask_overwrite(job, message) == KESTRO_VFS_JOB_RESPONSE_YES;
}

bool create_one(KestroVfsJob* job, KestroVfsPath* path, GError** error) {
  glue::Error cause;
  while (!kestro_vfs_io_ops_create_item(path, false, cause.out())) {
    if (cause.matches(G_FILE_ERROR, G_FILE_ERROR_EXIST)) {
      const std::string name = kestro_vfs_path_dup_display_name(path);
      return !may_overwrite(job, glue::format(_("The file \"%s\" already exists"), name.c_str())) ||
             kestro_vfs_io_ops_create_item(path, true, error);
    }
    if (_kestro_vfs_job_ask_skip(job, cause.message()) != KESTRO_VFS_JOB_RESPONSE_RETRY) break;
  }
  return true;
}

// The path of the new link, the target itself when it was skipped (and `skipped` set), or null after an
// error.
glue::Ref<KestroVfsPath> link_one(KestroVfsJob* job, KestroVfsPath* source, KestroVfsPath* target,
                                  bool& skipped, GError** error) {
  skipped = false;
  glue::Error cause;
  if (auto link = kestro_vfs_io_ops_link_item(source, target, false, cause.out())) return link;
  if (!cause.matches(G_FILE_ERROR, G_FILE_ERROR_EXIST)) {
    cause.propagate(error);
    return nullptr;
  }
  if (may_overwrite(job, cause.message())) return kestro_vfs_io_ops_link_item(source, target, true, error);
  skipped = true;
  return glue::retain(target);
}

// Sets errno when it fails. The flags say whether a link is followed, as for fstatat.
using AttributeChange = std::function<bool(int folder, const char* name, int flags)>;

// Changes the given items, following a link, and when recursive all below them, by descriptor and each
// folder after its contents.
class AttributeChanger {
 public:
  AttributeChanger(KestroVfsJob* job, const char* failure_format, const AttributeChange& change)
      : job_(job), failure_format_(failure_format), change_(change) {}

  void change_given(KestroVfsPath* path) {
    // Reached afresh at each try; a way that cannot be opened fails as the change itself would.
    change_one(path, [&] {
      const auto file_name = kestro_vfs_io_ops_local_name(path, nullptr);
      if (!file_name) errno = ENOENT;
      const auto place = file_name ? kestro_vfs_os_reach(*file_name) : std::nullopt;
      return place && change_(place->folder, place->name.c_str(), 0);
    });
  }

  // `folder` holds the item, or is -1 for a given item, which is reached by its path.
  void change_tree(int folder, const KestroVfsIoTree& tree) {
    const char* name = kestro_vfs_path_get_name(tree.path.get());
    std::optional<KestroVfsIoTree> reread;
    const KestroVfsIoTree* item = &tree;
    while (item->is_folder() && item->unreadable && may_retry(*item)) {
      reread = folder < 0 ? kestro_vfs_io_tree_read_path(tree.path.get(), KESTRO_VFS_IO_TREE_NONE,
                                                         &job_->state.cancelled, nullptr)
                          : kestro_vfs_io_tree_read(folder, name, tree.path, KESTRO_VFS_IO_TREE_NONE,
                                                    &job_->state.cancelled, nullptr);
      if (!reread) return;
      item = &*reread;
    }
    if (item->is_folder() && !item->children.empty() && !kestro_vfs_job_cancelled(job_)) {
      const glue::Fd inside = folder < 0 ? kestro_vfs_io_ops_open_local_folder(tree.path.get())
                                         : kestro_vfs_os_open_folder_at(folder, name);
      for (const KestroVfsIoTree& child : item->children) {
        if (!inside || kestro_vfs_job_cancelled(job_)) break;
        change_tree(inside.get(), child);
      }
    }
    if (kestro_vfs_job_cancelled(job_)) return;
    if (folder < 0)
      change_given(tree.path.get());
    else
      change_one(tree.path.get(), [&] { return change_(folder, name, AT_SYMLINK_NOFOLLOW); });
  }

 private:
  // Asks about a folder whose entries cannot be read. True when they are to be read again; otherwise the
  // folder itself is still changed, unless the job has been cancelled.
  bool may_retry(const KestroVfsIoTree& folder) {
    glue::Error failure;
    glue::set_errno_error(failure.out(), folder.unreadable, failure_format_,
                          kestro_vfs_path_dup_display_name(folder.path.get()).c_str());
    return _kestro_vfs_job_ask_skip(job_, failure.message()) == KESTRO_VFS_JOB_RESPONSE_RETRY;
  }

  // `change` sets errno when it fails.
  template <typename Change>
  void change_one(KestroVfsPath* path, Change change) {
    _kestro_vfs_job_process_path(job_, path);
    _kestro_vfs_job_try_or_skip(job_, [&](GError** failure) {
      if (change()) {
        kestro_vfs_monitor_feed(KESTRO_VFS_MONITOR_EVENT_CHANGED, path);
        return true;
      }
      const int cause = errno;
      if (cause == ENOENT) return true;
      glue::set_errno_error(failure, cause, failure_format_, kestro_vfs_path_dup_display_name(path).c_str());
      return false;
    });
  }

  KestroVfsJob* job_;
  const char* failure_format_;
  const AttributeChange& change_;
};

bool change_attributes(KestroVfsJob* job, const KestroVfsPathList& given, bool recursive,
                       const char* failure_format, const AttributeChange& change) {
  AttributeChanger changer(job, failure_format, change);
  if (!recursive) {
    _kestro_vfs_job_set_total_paths(job, given);
    for (const auto& path : given) {
      if (kestro_vfs_job_cancelled(job)) break;
      changer.change_given(path.get());
    }
    return true;
  }
  const Trees trees = read_trees(job, given);
  _kestro_vfs_job_set_total_paths(job, count_items(trees));
  for (const KestroVfsIoTree& tree : trees) {
    if (kestro_vfs_job_cancelled(job)) break;
    changer.change_tree(-1, tree);
  }
  return true;
}

}  // namespace

bool kestro_vfs_io_jobs_create(KestroVfsJob* job, const KestroVfsPathList& paths, GError** error) {
  if (!for_each_path(job, paths, [&](KestroVfsPath* path) { return create_one(job, path, error); }))
    return false;
  _kestro_vfs_job_new_files(job, paths);
  return true;
}

bool kestro_vfs_io_jobs_mkdir(KestroVfsJob* job, const KestroVfsPathList& paths, GError** error) {
  const auto make = [&](KestroVfsPath* path) {
    return kestro_vfs_io_ops_make_folder(path, 0777, KESTRO_VFS_IO_OPS_NONE, error);
  };
  if (!for_each_path(job, paths, make)) return false;
  _kestro_vfs_job_new_files(job, paths);
  return true;
}

bool kestro_vfs_io_jobs_link(KestroVfsJob* job, const KestroVfsPathList& sources,
                             const KestroVfsPathList& targets, GError** error) {
  KestroVfsPathList links = targets;
  // Each target done, with its source and whether the job made the link there: a later pair never replaces
  // one, and a pair given twice is done once. What the user kept is asked about again for another source.
  struct Done {
    glue::Ref<KestroVfsPath> source;
    bool made;
  };
  std::unordered_map<glue::Ref<KestroVfsPath>, Done, KestroVfsPathHash, KestroVfsPathEqual> done;
  const auto link_next = [&, link = links.begin()](KestroVfsPath* source) mutable {
    const auto earlier = done.find(link->get());
    const bool repeated =
        earlier != done.end() && kestro_vfs_path_equal(earlier->second.source.get(), source);
    if (repeated || (earlier != done.end() && earlier->second.made)) {
      if (!repeated) _kestro_vfs_job_ask_skip_own(job, link->get());
      return ++link, true;
    }
    bool skipped;
    *link = link_one(job, source, link->get(), skipped, error);
    if (*link) done.insert_or_assign(*link, Done{glue::retain(source), !skipped});
    return *link++ != nullptr;
  };
  if (!for_each_path(job, sources, link_next)) return false;
  _kestro_vfs_job_new_files(job, links);
  return true;
}

bool kestro_vfs_io_jobs_unlink(KestroVfsJob* job, const KestroVfsPathList& paths, GError**) {
  const Trees trees = read_trees(job, paths);
  _kestro_vfs_job_set_total_paths(job, count_items(trees));
  remove_trees(job, trees);
  // Emptying the trash also takes the records that a crash or another program left without their items.
  const auto is_trash_root = [](const glue::Ref<KestroVfsPath>& path) {
    return kestro_vfs_path_is_trash(path.get()) && kestro_vfs_path_is_root(path.get());
  };
  if (!kestro_vfs_job_cancelled(job) && std::ranges::any_of(paths, is_trash_root))
    kestro_vfs_io_trash_remove_stray_records();
  return true;
}

void kestro_vfs_io_jobs_remove_trees(KestroVfsJob* job, const KestroVfsPathList& paths) {
  remove_trees(job, read_trees(job, paths));
}

bool kestro_vfs_io_jobs_chmod(KestroVfsJob* job, const KestroVfsPathList& paths, KestroVfsModeChange folders,
                              KestroVfsModeChange files, bool recursive, GError**) {
  const auto change = [&](int folder, const char* name, int flags) {
    struct stat status;
    if (fstatat(folder, name, &status, flags) != 0) return false;
    if (S_ISLNK(status.st_mode)) return true;
    const auto& wanted = S_ISDIR(status.st_mode) ? folders : files;
    return fchmodat(folder, name, (wanted.mode | (status.st_mode & ~wanted.mask)) & 07777, flags) == 0;
  };
  return change_attributes(job, paths, recursive, _("Failed to change permissions of \"%s\""), change);
}

bool kestro_vfs_io_jobs_chown(KestroVfsJob* job, const KestroVfsPathList& paths, uid_t uid, gid_t gid,
                              bool recursive, GError**) {
  const char* failure_format = uid == KESTRO_VFS_KEEP_ID ? _("Failed to change file group of \"%s\"")
                                                         : _("Failed to change file owner of \"%s\"");
  const auto change = [&](int folder, const char* name, int flags) {
    return fchownat(folder, name, uid, gid, flags) == 0;
  };
  return change_attributes(job, paths, recursive, failure_format, change);
}
