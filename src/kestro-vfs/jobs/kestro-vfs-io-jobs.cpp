#include "kestro-vfs/jobs/kestro-vfs-io-jobs.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <unordered_map>

#include "glue/glue.h"
#include "kestro-vfs/io/kestro-vfs-io-ops.h"
#include "kestro-vfs/io/kestro-vfs-io-scan.h"
#include "kestro-vfs/jobs/kestro-vfs-job-private.h"
#include "kestro-vfs/system/kestro-vfs-monitor.h"
#include "kestro-vfs/thumbnails/kestro-vfs-thumb-factory.h"

namespace {

// The paths with all that lies below them, every folder after its contents. Links are not followed.
std::optional<KestroVfsPathList> collect_trees(KestroVfsJob* job, const KestroVfsPathList& paths,
                                               GError** error) {
  _kestro_vfs_job_info_message(job, _("Preparing..."));
  KestroVfsPathList collected;
  for (const auto& path : paths) {
    if (kestro_vfs_job_cancelled(job)) break;
    glue::Error cause;
    if (auto below = kestro_vfs_io_scan_folder(path.get(), &job->state.cancelled,
                                               KESTRO_VFS_IO_SCAN_RECURSIVE, cause.out())) {
      std::move(below->begin(), below->end(), std::back_inserter(collected));
    } else if (!cause.matches(G_FILE_ERROR, G_FILE_ERROR_NOENT) &&
               !cause.matches(G_FILE_ERROR, G_FILE_ERROR_NOTDIR)) {
      cause.propagate(error);
      return std::nullopt;
    }
    collected.push_back(path);
  }
  return collected;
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

// The path of the new link, the target itself when it was skipped, or null after an error.
glue::Ref<KestroVfsPath> link_one(KestroVfsJob* job, KestroVfsPath* source, KestroVfsPath* target,
                                  GError** error) {
  glue::Error cause;
  if (auto link = kestro_vfs_io_ops_link_item(source, target, false, cause.out())) return link;
  if (!cause.matches(G_FILE_ERROR, G_FILE_ERROR_EXIST)) {
    cause.propagate(error);
    return nullptr;
  }
  return may_overwrite(job, cause.message()) ? kestro_vfs_io_ops_link_item(source, target, true, error)
                                             : glue::retain(target);
}

// Sets errno when it fails. The flags say whether a link is followed, as for fstatat.
using AttributeChange = std::function<bool(const char* file_name, int flags)>;

bool change_attributes(KestroVfsJob* job, const KestroVfsPathList& given, bool recursive,
                       const char* failure_format, const AttributeChange& change, GError** error) {
  const auto paths = recursive ? collect_trees(job, given, error) : given;
  return paths && for_each_path(job, *paths, [&](KestroVfsPath* path) {
           const bool is_given = std::find(given.begin(), given.end(), path) != given.end();
           const std::string file_name = kestro_vfs_path_dup_string(path);
           _kestro_vfs_job_try_or_skip(job, [&](GError** failure) {
             if (change(file_name.c_str(), is_given ? 0 : AT_SYMLINK_NOFOLLOW)) {
               kestro_vfs_monitor_feed(KESTRO_VFS_MONITOR_EVENT_CHANGED, path);
               return true;
             }
             const int cause = errno;
             if (cause == ENOENT) return true;
             glue::set_errno_error(failure, cause, failure_format,
                                   kestro_vfs_path_dup_display_name(path).c_str());
             return false;
           });
           return true;
         });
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
  // Each link made, with its source: a later pair never replaces one, and a pair given twice is done once.
  std::unordered_map<glue::Ref<KestroVfsPath>, glue::Ref<KestroVfsPath>, KestroVfsPathHash,
                     KestroVfsPathEqual>
      made;
  const auto link_next = [&, link = links.begin()](KestroVfsPath* source) mutable {
    const auto earlier = made.find(link->get());
    if (earlier != made.end()) {
      if (!kestro_vfs_path_equal(earlier->second.get(), source))
        _kestro_vfs_job_ask_skip_own(job, link->get());
      return ++link, true;
    }
    *link = link_one(job, source, link->get(), error);
    if (*link) made.emplace(*link, glue::retain(source));
    return *link++ != nullptr;
  };
  if (!for_each_path(job, sources, link_next)) return false;
  _kestro_vfs_job_new_files(job, links);
  return true;
}

bool kestro_vfs_io_jobs_unlink(KestroVfsJob* job, const KestroVfsPathList& paths, GError** error) {
  const auto trees = collect_trees(job, paths, error);
  if (!trees) return false;

  constexpr auto kFlags = KESTRO_VFS_IO_OPS_IGNORE_ENOENT | KESTRO_VFS_IO_OPS_KEEP_THUMBNAILS;
  KestroVfsPathList removed;
  for_each_path(job, *trees, [&](KestroVfsPath* path) {
    const auto remove = [path](GError** failure) {
      return kestro_vfs_io_ops_remove_item(path, kFlags, failure);
    };
    if (!kestro_vfs_path_is_root(path) && _kestro_vfs_job_try_or_skip(job, remove))
      removed.push_back(glue::retain(path));
    return true;
  });
  kestro_vfs_thumbnail_remove_for_paths(removed);
  return true;
}

bool kestro_vfs_io_jobs_chmod(KestroVfsJob* job, const KestroVfsPathList& paths, KestroVfsModeChange folders,
                              KestroVfsModeChange files, bool recursive, GError** error) {
  const auto change = [&](const char* file_name, int flags) {
    struct stat status;
    if (fstatat(AT_FDCWD, file_name, &status, flags) != 0) return false;
    if (S_ISLNK(status.st_mode)) return true;
    const auto& wanted = S_ISDIR(status.st_mode) ? folders : files;
    return fchmodat(AT_FDCWD, file_name, (wanted.mode | (status.st_mode & ~wanted.mask)) & 07777, flags) == 0;
  };
  return change_attributes(job, paths, recursive, _("Failed to change permissions of \"%s\""), change, error);
}

bool kestro_vfs_io_jobs_chown(KestroVfsJob* job, const KestroVfsPathList& paths, uid_t uid, gid_t gid,
                              bool recursive, GError** error) {
  const char* failure_format = uid == KESTRO_VFS_KEEP_ID ? _("Failed to change file group of \"%s\"")
                                                         : _("Failed to change file owner of \"%s\"");
  const auto change = [&](const char* file_name, int flags) {
    return fchownat(AT_FDCWD, file_name, uid, gid, flags) == 0;
  };
  return change_attributes(job, paths, recursive, failure_format, change, error);
}
