// The user's home trash in the freedesktop layout, as the rest of the program sees it: the item
// trash:///0-notes.txt is the file Trash/files/notes.txt with the record Trash/info/notes.txt.trashinfo.
// Everything but setup and teardown may be called from any thread.
#pragma once

#include <optional>
#include <string>

#include "kestro-vfs/core/kestro-vfs-info.h"
#include "kestro-vfs/io/kestro-vfs-io-xfer.h"

// For the start and stop of the library.
void kestro_vfs_io_trash_setup();
void kestro_vfs_io_trash_teardown();

// The parts of trash:///<can>-<handle>/<relative>.
struct KestroVfsTrashLocation {
  unsigned can = 0;
  std::string handle;
  std::string relative;  // empty for a top-level item
};

// What the record of a trashed item says.
struct KestroVfsTrashRecord {
  std::string original_file_name;
  std::string deletion_date;  // local time, such as "2012-05-31T14:02:11"
};

[[nodiscard]] std::optional<KestroVfsTrashLocation> kestro_vfs_io_trash_parse_path(const KestroVfsPath* path,
                                                                                   GError** error);

// The local file that holds a trashed item.
[[nodiscard]] std::optional<std::string> kestro_vfs_io_trash_resolve_local(const KestroVfsPath* path,
                                                                           GError** error);

// Fails for a record that names no original, or one within the trash folder.
[[nodiscard]] std::optional<KestroVfsTrashRecord> kestro_vfs_io_trash_read_info(const KestroVfsPath* path,
                                                                                GError** error);

// The values of a record as they are written, or nothing without its group. As in the layout that other
// programs share, the first of each key counts and lines that are not a key and a value are ignored.
struct KestroVfsTrashRecordValues {
  std::string path;  // still escaped
  std::string deletion_date;
};
[[nodiscard]] std::optional<KestroVfsTrashRecordValues> kestro_vfs_io_trash_parse_record(
    std::string_view text);

// Whether an absolute file name lies within the trash folder, or is that folder.
bool kestro_vfs_io_trash_holds(const std::string& file_name);

// Asking for the root starts a poll that feeds the file monitor whenever the trash has changed.
[[nodiscard]] glue::Ref<KestroVfsInfo> kestro_vfs_io_trash_info_for_path(KestroVfsPath* path, GError** error,
                                                                         bool lazy);

[[nodiscard]] std::optional<std::string> kestro_vfs_io_trash_read_metadata(KestroVfsPath* path,
                                                                           KestroVfsInfoMetadata kind,
                                                                           GError** error);

// The entries of the root or of a trashed folder. Those that are folders are also added to `subfolders`,
// which may be null.
[[nodiscard]] std::optional<KestroVfsPathList> kestro_vfs_io_trash_scan_folder(KestroVfsPath* path,
                                                                               bool follow_links,
                                                                               KestroVfsPathList* subfolders,
                                                                               GError** error);

// The same as lazy information records.
[[nodiscard]] std::optional<KestroVfsInfoList> kestro_vfs_io_trash_list_folder(KestroVfsPath* path,
                                                                               GError** error);

// Removes a file or an empty folder for good, and the record of a top-level item.
[[nodiscard]] bool kestro_vfs_io_trash_delete_item(KestroVfsPath* path, GError** error);

// Removes each record whose item is missing.
void kestro_vfs_io_trash_remove_stray_records();

// Whether a target stands for a new item of the trash.
bool kestro_vfs_io_trash_is_new_item(const KestroVfsPath* target);

// Whether a local item lies on the file system of the trash, where it goes in by a rename or not at all:
// what cannot be renamed there could not be removed after a copy either.
bool kestro_vfs_io_trash_shares_file_system(KestroVfsPath* source);

// Like their local namesakes, with one of the paths in the trash. A target directly below the root stands
// for a new item, whatever its name.
[[nodiscard]] glue::Ref<KestroVfsPath> kestro_vfs_io_trash_move_item(KestroVfsPath* source,
                                                                     KestroVfsPath* target, bool replace,
                                                                     GError** error);
[[nodiscard]] glue::Ref<KestroVfsPath> kestro_vfs_io_trash_copy_item(KestroVfsPath* source,
                                                                     KestroVfsPath* target, bool replace,
                                                                     const KestroVfsProgress& progress,
                                                                     GError** error);
