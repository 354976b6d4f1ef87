/*
 * Checks the parameters of each file operation on the calling thread, then packs the work into a
 * job and returns it launched. Creating, linking, deleting and changing modes or owners go through
 * a simple job that calls a body from the io-jobs header, copying and moving share the transfer
 * job, and counting has a job of its own. The forms for a single item wrap their paths in lists
 * and mostly call the list forms. A failed precondition gives null and leaves the error unset,
 * unlike a path that is refused.
 */
#include "kestro-vfs/jobs/kestro-vfs-operations.h"

#include "kestro-vfs/core/kestro-vfs-errors.h"
#include "kestro-vfs/io/kestro-vfs-io-local.h"
#include "kestro-vfs/io/kestro-vfs-io-trash.h"
#include "kestro-vfs/jobs/kestro-vfs-deep-count-job.h"
#include "kestro-vfs/jobs/kestro-vfs-io-jobs.h"
#include "kestro-vfs/jobs/kestro-vfs-simple-job.h"
#include "kestro-vfs/jobs/kestro-vfs-transfer-job.h"

namespace {

using Job = glue::Ref<KestroVfsJob>;

// The list holds a reference of its own, so the path outlives the caller's.
KestroVfsPathList list_of(KestroVfsPath* path) {
  return {glue::retain(path)};
}

// Passes on the null of a constructor that refused its paths, whose error is then already set.
Job launch(const Job& job) {
  return job && kestro_vfs_job_launch(job.get()) ? job : nullptr;
}

// Launches a simple job that calls the body with its own copies of the parameters.
template <typename Body, typename... Parameters>
Job launch_body(Body body, const Parameters&... parameters) {
  // The body runs on another thread after the caller has returned, so the lambda must capture by
  // value. The error it gets is the job's, not the one that the caller passed.
  return kestro_vfs_simple_job_launch(
      [=](KestroVfsJob* job, GError** error) { return body(job, parameters..., error); });
}

// The same for a body whose first parameter is a list of paths that must all be local.
template <typename Body, typename... Parameters>
Job launch_local_body(GError** error, Body body, const KestroVfsPathList& paths,
                      const Parameters&... parameters) {
  // The check comes before the launch, so one refused path in the list means that nothing is
  // started.
  return _kestro_vfs_check_only_local(paths, error) ? launch_body(body, paths, parameters...) : nullptr;
}

}  // namespace

// Reads the folder before it returns, so a slow disk holds up the caller. No value means failure,
// as distinct from an empty list.
std::optional<KestroVfsInfoList> kestro_vfs_list_directory_lazy(KestroVfsPath* path, GError** error) {
  g_return_val_if_fail(path != NULL, std::nullopt);
  return kestro_vfs_path_is_trash(path) ? kestro_vfs_io_trash_list_folder(path, error)
                                        : kestro_vfs_io_local_list_folder(path, error, true);
}

Job kestro_vfs_create_files(const KestroVfsPathList& path_list, GError** error) {
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  return launch_local_body(error, kestro_vfs_io_jobs_create, path_list);
}

Job kestro_vfs_create_file(KestroVfsPath* path, GError** error) {
  g_return_val_if_fail(path != NULL, nullptr);
  return kestro_vfs_create_files(list_of(path), error);
}

Job kestro_vfs_copy_files(const KestroVfsPathList& source_path_list,
                          const KestroVfsPathList& target_path_list, GError** error) {
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  // The flag is all that sets a copy apart from a move, here and in the "into" forms below.
  return launch(kestro_vfs_transfer_job_new(source_path_list, target_path_list, false, error));
}

Job kestro_vfs_copy_file(KestroVfsPath* source_path, KestroVfsPath* target_path, GError** error) {
  g_return_val_if_fail(source_path != NULL, nullptr);
  g_return_val_if_fail(target_path != NULL, nullptr);
  return kestro_vfs_copy_files(list_of(source_path), list_of(target_path), error);
}

Job kestro_vfs_move_files(const KestroVfsPathList& source_path_list,
                          const KestroVfsPathList& target_path_list, GError** error) {
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  return launch(kestro_vfs_transfer_job_new(source_path_list, target_path_list, true, error));
}

Job kestro_vfs_move_file(KestroVfsPath* source_path, KestroVfsPath* target_path, GError** error) {
  g_return_val_if_fail(source_path != NULL, nullptr);
  g_return_val_if_fail(target_path != NULL, nullptr);
  return kestro_vfs_move_files(list_of(source_path), list_of(target_path), error);
}

Job kestro_vfs_copy_files_into(KestroVfsPathList source_path_list, KestroVfsPath* folder, GError** error) {
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  // The list came by value and is moved on, so a caller that moved it in pays for no copy of it.
  return launch(kestro_vfs_transfer_job_new_into(std::move(source_path_list), folder, false, error));
}

Job kestro_vfs_move_files_into(KestroVfsPathList source_path_list, KestroVfsPath* folder, GError** error) {
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  return launch(kestro_vfs_transfer_job_new_into(std::move(source_path_list), folder, true, error));
}

Job kestro_vfs_link_files(const KestroVfsPathList& source_path_list,
                          const KestroVfsPathList& target_path_list, GError** error) {
  // The lists are paired by position, so they must be equally long.
  g_return_val_if_fail(source_path_list.size() == target_path_list.size(), nullptr);
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  // Launched without the check for local paths, so the caller's error is not set here and failures
  // come through the job.
  return launch_body(kestro_vfs_io_jobs_link, source_path_list, target_path_list);
}

Job kestro_vfs_link_file(KestroVfsPath* source_path, KestroVfsPath* target_path, GError** error) {
  g_return_val_if_fail(source_path != NULL, nullptr);
  g_return_val_if_fail(target_path != NULL, nullptr);
  // A root at either end counts as a caller's mistake and gives null without an error.
  g_return_val_if_fail(!kestro_vfs_path_is_root(source_path), nullptr);
  g_return_val_if_fail(!kestro_vfs_path_is_root(target_path), nullptr);
  return kestro_vfs_link_files(list_of(source_path), list_of(target_path), error);
}

Job kestro_vfs_unlink_files(const KestroVfsPathList& path_list, GError** error) {
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  // Not limited to local paths, because items in the trash and the trash root itself may be
  // deleted too.
  return launch_body(kestro_vfs_io_jobs_unlink, path_list);
}

Job kestro_vfs_unlink_file(KestroVfsPath* path, GError** error) {
  g_return_val_if_fail(path != NULL, nullptr);
  return kestro_vfs_unlink_files(list_of(path), error);
}

Job kestro_vfs_make_directories(const KestroVfsPathList& path_list, GError** error) {
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  return launch_local_body(error, kestro_vfs_io_jobs_mkdir, path_list);
}

Job kestro_vfs_make_directory(KestroVfsPath* path, GError** error) {
  g_return_val_if_fail(path != NULL, nullptr);
  return kestro_vfs_make_directories(list_of(path), error);
}

Job kestro_vfs_change_mode(KestroVfsPath* path, KestroVfsFileMode dir_mask, KestroVfsFileMode dir_mode,
                           KestroVfsFileMode file_mask, KestroVfsFileMode file_mode, bool recursive,
                           GError** error) {
  g_return_val_if_fail(path != NULL, nullptr);
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  // Folders and files get separate changes, so a recursive call can treat them differently. With
  // mask 077 and mode 050, permissions of 0755 become 0700 and then 0750. With mask 0 and mode
  // 0111, bits are only added: 0644 becomes 0755.
  return launch_local_body(error, kestro_vfs_io_jobs_chmod, list_of(path),
                           KestroVfsModeChange{dir_mask, dir_mode}, KestroVfsModeChange{file_mask, file_mode},
                           recursive);
}

Job kestro_vfs_change_group(KestroVfsPath* path, gid_t gid, bool recursive, GError** error) {
  g_return_val_if_fail(path != NULL, nullptr);
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  // The body takes the user before the group, so the placeholder stands in the user's position and
  // the owner stays as it is.
  return launch_local_body(error, kestro_vfs_io_jobs_chown, list_of(path), KESTRO_VFS_KEEP_ID, gid,
                           recursive);
}

Job kestro_vfs_change_owner(KestroVfsPath* path, uid_t uid, bool recursive, GError** error) {
  g_return_val_if_fail(path != NULL, nullptr);
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  // The reverse of the group change: the placeholder now stands in the group's position.
  return launch_local_body(error, kestro_vfs_io_jobs_chown, list_of(path), uid, KESTRO_VFS_KEEP_ID,
                           recursive);
}

Job kestro_vfs_deep_count(KestroVfsPath* path, KestroVfsDeepCountFlags flags, GError** error) {
  g_return_val_if_fail(path != NULL, nullptr);
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  // The constructor takes no error, so none is set here, and the path is not checked for being
  // local.
  return launch(kestro_vfs_deep_count_job_new(path, flags));
}
