// What the classes of the file model know about a KestroFile beyond its public face.
#pragma once

#include <array>
#include <memory>

#include "kestro-vfs/system/kestro-vfs-monitor.h"
#include "kestro-vfs/thumbnails/kestro-vfs-thumb-factory.h"
#include "kestro/model/kestro-file.h"

// Every "changed" of a file takes it back to UNKNOWN.
enum KestroFileThumbState : guint8 {
  KESTRO_FILE_THUMB_STATE_UNKNOWN = 0,
  KESTRO_FILE_THUMB_STATE_NONE = 1,
  KESTRO_FILE_THUMB_STATE_LOADING = 3,
};

struct KestroThumbnailClass {
  int width;
  int height;
};
constexpr std::array<KestroThumbnailClass, 3> kThumbnailClasses{{{160, 120}, {512, 512}, {1920, 1080}}};

// What is known about the file's thumbnail of one size class.
struct KestroFileThumbnail {
  std::string path;                // where it is or would be; empty until looked up
  glue::Ref<GdkPixbuf> delivered;  // by a generator, until an icon factory takes it
  bool absent = false;             // from the disk
  bool failed = false;             // to be made
};

// What was learnt from the file's content. It is forgotten when the file is reloaded or renamed.
struct KestroFileContent {
  std::optional<KestroVfsImageMetaData> dimensions;
  std::array<KestroFileThumbnail, kThumbnailClasses.size()> thumbnails;
};

// What only the few files that are shown, watched or chosen need.
struct KestroFileExtras {
  KestroFileContent content;
  KestroVfsWatch watch;
  int watch_count = 0;
  glue::Ref<KestroMetafile> metafile;
  std::optional<std::vector<std::string>> emblems;  // the user's, once read
};

// There may be a million of these, so it stays small.
struct KestroFile {
  GObject parent;
  struct State {
    glue::Ref<KestroVfsPath> path;  // the key in the cache, which outlasts any one record
    glue::Ref<KestroVfsInfo> info;
    std::unique_ptr<KestroFileExtras> extras;
    guint32 load_time = 0;  // in tenths of a second
    guint32 revision = 0;   // counts the times that the file itself was found to have changed
    KestroFileThumbState thumb_state = KESTRO_FILE_THUMB_STATE_UNKNOWN;
    bool measured = false;    // the lazy record has a true size, times, owner, group and mode
    bool unreadable = false;  // the lazy record could not be completed at load_time
    bool completing = false;  // on a worker thread, for quick answers
    bool destroyed = false;
  } state;
};

inline bool kestro_file_is_lazy(const KestroFile* file) {
  return file->state.info->flags & KESTRO_VFS_FILE_FLAGS_INCOMPLETE;
}

KestroFileExtras& kestro_file_extras(KestroFile* file);

// Null until a generator has answered.
const KestroVfsImageMetaData* kestro_file_get_dimensions(const KestroFile* file);

// The record for changing in place, copied first if anyone else holds it.
KestroVfsInfo* kestro_file_edit_info(KestroFile* file);

void kestro_file_emit_changed(KestroFile* file);

// Reads the files again, on all processors; those that differ say "changed".
void kestro_file_list_check(const KestroFileList& files);

// A refresh whose disk access happens on a worker thread.
struct KestroFilePendingInfo {
  glue::Ref<KestroVfsPath> path;  // set only when the file's record is stale
  glue::Ref<KestroVfsInfo> info;
};

void kestro_file_prepare_reload(KestroFilePendingInfo& pending, const KestroFile* file);
void kestro_file_load_pending_info(KestroFilePendingInfo& pending);  // on any thread

// Empties `pending`, and says whether the file took a record from it.
bool kestro_file_apply_pending_info(KestroFilePendingInfo& pending, KestroFile* file);

// Whether a KestroFileQuickAnswers lives, and what a refresh of a stale file then does instead.
bool kestro_file_answers_quickly();
void kestro_file_complete_quickly(KestroFile* file);
