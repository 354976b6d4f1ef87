// The one object per path that every view, pane, dialog and extension works on. Main thread only.
//
// A file usually starts with a lazy record, which knows little more than its name. Every question here
// completes the record first when the answer depends on it, unless it says otherwise; so ask only about
// files that are visible or chosen, not about a whole folder.
//
// Signals: "changed" and "renamed" (of KestroxFileInfo), and "destroy" when the file is gone or the object
// goes. Holders drop the object on "destroy".
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "glue/type.h"
#include "kestro-vfs/core/kestro-vfs-info.h"
#include "kestro-vfs/core/kestro-vfs-path.h"
#include "kestro/model/kestro-enum-types.h"
#include "kestro/model/kestro-metafile.h"

struct KestroVfsGroup;
struct KestroVfsMimeApplication;
struct KestroVfsMimeInfo;
struct KestroVfsUser;
struct KestroVfsVolume;
struct KestroVfsVolumeManager;

#define KESTRO_TYPE_FILE (kestro_file_get_type())
GLUE_DECLARE_TYPE(KestroFile, kestro_file, KESTRO, FILE)

using KestroFileList = std::vector<glue::Ref<KestroFile>>;

// The boxed type of a KestroFileList, for properties.
#define KESTRO_TYPE_FILE_LIST (kestro_file_list_get_type())
GType kestro_file_list_get_type();

// A list of files that does not change once made, and that every copy shares: a selection of a million
// files passes from the view to each part of the window without a million references being taken.
class KestroSharedFileList {
 public:
  KestroSharedFileList() = default;
  explicit KestroSharedFileList(KestroFileList files);

  const KestroFileList& files() const;
  operator const KestroFileList&() const { return files(); }  // NOLINT(google-explicit-constructor)
  auto begin() const { return files().begin(); }
  auto end() const { return files().end(); }
  size_t size() const { return files().size(); }
  bool empty() const { return files().empty(); }

  // The same list, or one with the same files in the same order.
  bool operator==(const KestroSharedFileList& other) const;

 private:
  std::shared_ptr<const KestroFileList> files_;
};

// The boxed type of a KestroSharedFileList: a copy is another share.
#define KESTRO_TYPE_SHARED_FILE_LIST (kestro_shared_file_list_get_type())
GType kestro_shared_file_list_get_type();

enum KestroFileIconState {
  KESTRO_FILE_ICON_STATE_DEFAULT,
  KESTRO_FILE_ICON_STATE_DROP,
  KESTRO_FILE_ICON_STATE_OPEN
};

enum KestroFileDateType { KESTRO_FILE_DATE_ACCESSED, KESTRO_FILE_DATE_CHANGED, KESTRO_FILE_DATE_MODIFIED };

// Getting file objects

[[nodiscard]] glue::Ref<KestroFile> kestro_file_get_for_path(KestroVfsPath* path, GError** error);

// Takes an absolute file name or a URI.
[[nodiscard]] glue::Ref<KestroFile> kestro_file_get_for_uri(const std::string& uri, GError** error);

// An object that already exists takes the record when it knows more or differs, and says "changed" in the
// second case.
[[nodiscard]] glue::Ref<KestroFile> kestro_file_get_for_info(KestroVfsInfo* info);

[[nodiscard]] glue::Ref<KestroFile> kestro_file_get_parent(KestroFile* file, GError** error);

// The live object of a path, or null.
KestroFile* kestro_file_cache_lookup(const KestroVfsPath* path);

// Following the disk

// A watched file reloads itself when it changes and is destroyed when it goes. The calls are counted.
void kestro_file_watch(KestroFile* file);
void kestro_file_unwatch(KestroFile* file);

// A reference to a file together with one count of its watch.
class KestroWatchedFile {
 public:
  KestroWatchedFile() = default;
  explicit KestroWatchedFile(KestroFile* file) : file_(glue::retain(file)) {
    if (file_) kestro_file_watch(file);
  }
  KestroWatchedFile(KestroWatchedFile&&) noexcept = default;
  ~KestroWatchedFile() {
    if (file_) kestro_file_unwatch(file_.get());
  }

  KestroWatchedFile& operator=(KestroWatchedFile other) noexcept {
    std::swap(file_, other.file_);
    return *this;
  }

  KestroFile* get() const { return file_.get(); }
  explicit operator bool() const { return static_cast<bool>(file_); }

 private:
  glue::Ref<KestroFile> file_;
};

// Reads the file again and says "changed", or destroys the object when the file cannot be read.
void kestro_file_reload(KestroFile* file);
// The same with a record read on another thread, null when the file could not be read.
void kestro_file_reload_with(KestroFile* file, glue::Ref<KestroVfsInfo> info);

// Tells everyone that the file is gone. The object leaves the cache but lives until its last reference goes.
void kestro_file_destroy(KestroFile* file);

// Completes a lazy record. A dangling link, or a file that could not be read, is checked again at most once
// a second. Emits nothing.
void kestro_file_refresh_info(KestroFile* file);

// The same for many files, on all processors.
void kestro_file_list_refresh_info(const KestroFileList& files);

// While one lives, a question on the main thread that completes a record waits for the disk only briefly. A
// record that takes longer is completed on a worker thread, and the file says "changed" once it is;
// meanwhile the answers are the listing's. Views draw under one, so that a folder that another program keeps
// locked does not keep the window from answering. Scopes nest, and the shortest wait holds.
class KestroFileQuickAnswers {
 public:
  static constexpr gint64 kWait = 5'000;  // microseconds

  explicit KestroFileQuickAnswers(gint64 wait = kWait);
  ~KestroFileQuickAnswers();
  KestroFileQuickAnswers(const KestroFileQuickAnswers&) = delete;
  KestroFileQuickAnswers& operator=(const KestroFileQuickAnswers&) = delete;

 private:
  gint64 outer_wait_;
};

// Makes the next question read the file again.
void kestro_file_mark_incomplete(KestroFile* file);

// Lets a link or an entry of unknown type pass for a folder until its record is completed.
void kestro_file_assume_directory(KestroFile* file);

// Questions that never touch the disk

// Valid until the file is renamed.
KestroVfsPath* kestro_file_get_path(const KestroFile* file);

// Valid until the record is replaced, which any other question may do.
const char* kestro_file_get_display_name(const KestroFile* file);

// The record as it is, perhaps lazy. Valid as long as the display name.
KestroVfsInfo* kestro_file_peek_info(const KestroFile* file);

std::string kestro_file_dup_uri(const KestroFile* file);
bool kestro_file_is_root(const KestroFile* file);  // of the file system or of the trash
bool kestro_file_is_home(const KestroFile* file);
bool kestro_file_is_desktop(const KestroFile* file);  // the folder "Desktop" in the home folder
bool kestro_file_is_trashed(const KestroFile* file);  // also true for the trash itself
bool kestro_file_is_hidden(const KestroFile* file);
bool kestro_file_is_known_directory(const KestroFile* file);
bool kestro_file_is_destroyed(const KestroFile* file);

// Whether completing the record could change the file's name or kind.
bool kestro_file_needs_refresh(const KestroFile* file);

// "640x480 12.0 kB", leaving out what is not known yet.
std::string kestro_file_get_size_and_dimensions_string(const KestroFile* file);

// The order of the name column: negative, 0 or positive. See kestro-name-order.h.
int kestro_file_compare_by_name(const KestroFile* a, const KestroFile* b, bool case_sensitive);

// Questions that complete the record as needed

// The record, still lazy only when the file cannot be read. Valid until the record is replaced.
KestroVfsInfo* kestro_file_get_info(KestroFile* file);

KestroVfsMimeInfo* kestro_file_get_mime_info(KestroFile* file);
bool kestro_file_is_directory(KestroFile* file);  // costs nothing unless the file is a link
bool kestro_file_is_regular(KestroFile* file);    // likewise
bool kestro_file_is_symlink(KestroFile* file);    // likewise
bool kestro_file_is_readable(KestroFile* file);
bool kestro_file_is_writable(KestroFile* file);
bool kestro_file_is_executable(KestroFile* file);
bool kestro_file_is_desktop_file(KestroFile* file);
bool kestro_file_is_chmodable(KestroFile* file);
bool kestro_file_parent_is_writable(KestroFile* file);

// Null when unknown.
[[nodiscard]] glue::Ref<KestroVfsUser> kestro_file_get_user(KestroFile* file);
[[nodiscard]] glue::Ref<KestroVfsGroup> kestro_file_get_group(KestroFile* file);
KestroVfsVolume* kestro_file_get_volume(KestroFile* file, KestroVfsVolumeManager* manager);

guint64 kestro_file_get_size(KestroFile* file);
std::string kestro_file_get_size_string(KestroFile* file);
std::string kestro_file_get_mode_string(KestroFile* file);
time_t kestro_file_get_date(KestroFile* file, KestroFileDateType which);
std::string kestro_file_get_date_string(KestroFile* file, KestroFileDateType which, KestroDateStyle style);

// Empty for a file that is not in the trash.
std::optional<std::string> kestro_file_get_original_path(KestroFile* file);
std::optional<std::string> kestro_file_get_deletion_date(KestroFile* file, KestroDateStyle style);

std::string kestro_file_get_icon_name(KestroFile* file, KestroFileIconState state, GtkIconTheme* theme);

// Actions

// A launcher that is not trusted does not run here: kestro_file_launch_program asks the user first.
[[nodiscard]] bool kestro_file_execute(KestroFile* file, GdkScreen* screen,
                                       const KestroVfsPathList& arguments, GError** error);

// The object stays the same and says "renamed", then "changed".
[[nodiscard]] bool kestro_file_rename(KestroFile* file, const std::string& name, GError** error);

// Gives back the name that the file had in an earlier record, byte for byte even if it was not UTF-8.
[[nodiscard]] bool kestro_file_undo_rename(KestroFile* file, const KestroVfsInfo* before, GError** error);

[[nodiscard]] bool kestro_file_set_custom_icon(KestroFile* file, const std::string& icon, GError** error);

// The actions with which the paths may be dropped on the file; none when it refuses them. `suggested` may
// be null.
GdkDragAction kestro_file_accepts_drop(KestroFile* file, const KestroVfsPathList& paths,
                                       GdkDragContext* context, GdkDragAction* suggested);

// Metadata and emblems

std::string kestro_file_get_metadata(KestroFile* file, KestroMetafileKey key, std::string_view default_value);
void kestro_file_set_metadata(KestroFile* file, KestroMetafileKey key, std::string_view value,
                              std::string_view default_value, KestroMetafileScope scopes);

// What the program itself moved or renamed, or deleted for good (`to` null): the metadata of each, and of
// what lies below a folder, goes along or goes, and the relay says "files-moved".
struct KestroFileMove {
  glue::Ref<KestroVfsPath> from;
  glue::Ref<KestroVfsPath> to;
  bool folder;
};
using KestroFileMoves = std::vector<KestroFileMove>;
void kestro_file_moved(const KestroFileMoves& moves);

// The automatic emblems, then the user's.
std::vector<std::string> kestro_file_get_emblem_names(KestroFile* file);

// Stores the names that are not automatic and says "changed".
void kestro_file_set_emblem_names(KestroFile* file, const std::vector<std::string>& names);

// Whether the program assigns this emblem by itself.
bool kestro_file_emblem_is_automatic(std::string_view name);

// Lists

// With `any_trashed`, also tells whether any of them lies in the trash, at no cost of its own.
KestroVfsPathList kestro_file_list_to_path_list(const KestroFileList& files, bool* any_trashed = nullptr);

// The types of a selection's files, for what its menus offer. The first files asked for are read to learn
// their types; past those, a file is taken by the type that its name suggests, or, if its name suggests
// none, as one more of the kinds read so far (null). So a menu for a million selected files does not read a
// million files.
class KestroFileTypeReader {
 public:
  static constexpr size_t kMostRead = 256;
  KestroVfsMimeInfo* type_of(KestroFile* file);

 private:
  size_t read_ = 0;
};

// The applications that can open every one of the files.
std::vector<glue::Ref<KestroVfsMimeApplication>> kestro_file_list_get_applications(
    const KestroFileList& files);
