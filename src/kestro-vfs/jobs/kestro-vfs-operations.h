// The file operations. Each returns a launched job, or null with the error set when a path is of a kind
// that the operation refuses; what goes wrong later comes through the job's signals. Main thread only.
//
// A target is the full path that the item is to have, not the folder it goes into. Lists of sources and
// targets are paired by position.
#pragma once

#include <sys/types.h>

#include "kestro-vfs/jobs/kestro-vfs-job.h"

// The one operation that needs no job: lazy records of a local or trash folder, read on the calling thread.
[[nodiscard]] std::optional<KestroVfsInfoList> kestro_vfs_list_directory_lazy(KestroVfsPath* path,
                                                                              GError** error);

// Creates empty files.
glue::Ref<KestroVfsJob> kestro_vfs_create_files(const KestroVfsPathList& path_list, GError** error);
glue::Ref<KestroVfsJob> kestro_vfs_create_file(KestroVfsPath* path, GError** error);

// An item copied onto itself gets a name such as "copy of notes.txt".
glue::Ref<KestroVfsJob> kestro_vfs_copy_files(const KestroVfsPathList& source_path_list,
                                              const KestroVfsPathList& target_path_list, GError** error);
glue::Ref<KestroVfsJob> kestro_vfs_copy_file(KestroVfsPath* source_path, KestroVfsPath* target_path,
                                             GError** error);

// Moving onto any child of the trash root puts the item into the trash; moving from there restores it.
glue::Ref<KestroVfsJob> kestro_vfs_move_files(const KestroVfsPathList& source_path_list,
                                              const KestroVfsPathList& target_path_list, GError** error);
glue::Ref<KestroVfsJob> kestro_vfs_move_file(KestroVfsPath* source_path, KestroVfsPath* target_path,
                                             GError** error);

// Copies or moves each source into `folder` under the source's own name, which the job gives on its thread.
// The job keeps the list, so a caller that is done with it moves it in.
glue::Ref<KestroVfsJob> kestro_vfs_copy_files_into(KestroVfsPathList source_path_list, KestroVfsPath* folder,
                                                   GError** error);
glue::Ref<KestroVfsJob> kestro_vfs_move_files_into(KestroVfsPathList source_path_list, KestroVfsPath* folder,
                                                   GError** error);

// Creates symbolic links. An item linked onto itself gets a name such as "link to notes.txt".
glue::Ref<KestroVfsJob> kestro_vfs_link_files(const KestroVfsPathList& source_path_list,
                                              const KestroVfsPathList& target_path_list, GError** error);
glue::Ref<KestroVfsJob> kestro_vfs_link_file(KestroVfsPath* source_path, KestroVfsPath* target_path,
                                             GError** error);

// Deletes for good, folders with all they hold. Given the trash root, it empties the trash.
glue::Ref<KestroVfsJob> kestro_vfs_unlink_files(const KestroVfsPathList& path_list, GError** error);
glue::Ref<KestroVfsJob> kestro_vfs_unlink_file(KestroVfsPath* path, GError** error);

glue::Ref<KestroVfsJob> kestro_vfs_make_directories(const KestroVfsPathList& path_list, GError** error);
glue::Ref<KestroVfsJob> kestro_vfs_make_directory(KestroVfsPath* path, GError** error);

// The new permissions of an item are `mode | (current & ~mask)`.
glue::Ref<KestroVfsJob> kestro_vfs_change_mode(KestroVfsPath* path, KestroVfsFileMode dir_mask,
                                               KestroVfsFileMode dir_mode, KestroVfsFileMode file_mask,
                                               KestroVfsFileMode file_mode, bool recursive, GError** error);
glue::Ref<KestroVfsJob> kestro_vfs_change_group(KestroVfsPath* path, gid_t gid, bool recursive,
                                                GError** error);
glue::Ref<KestroVfsJob> kestro_vfs_change_owner(KestroVfsPath* path, uid_t uid, bool recursive,
                                                GError** error);

// The job is a KestroVfsDeepCountJob and reports through "status-ready".
glue::Ref<KestroVfsJob> kestro_vfs_deep_count(KestroVfsPath* path, KestroVfsDeepCountFlags flags,
                                              GError** error);
