// Small values per path that the file system does not hold, kept in one database in the cache folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "glue/flags.h"
#include "glue/type.h"
#include "kestro-vfs/core/kestro-vfs-launcher.h"

struct KestroVfsPath;

#define KESTRO_TYPE_METAFILE (kestro_metafile_get_type())
GLUE_DECLARE_TYPE(KestroMetafile, kestro_metafile, KESTRO, METAFILE)

// The numbers are stored in the database.
enum KestroMetafileKey : guint8 {
  KESTRO_METAFILE_KEY_EMBLEMS,  // never inherited
  KESTRO_METAFILE_KEY_VIEW_TYPE,
  KESTRO_METAFILE_KEY_ZOOM,
  KESTRO_METAFILE_KEY_GEOMETRY,
  KESTRO_METAFILE_KEY_VIEW_FLAGS,
  KESTRO_METAFILE_KEY_TRUST,  // never inherited: what the user trusted a launcher as (kestro-vfs-launcher.h)
};

enum KestroMetafileScope : unsigned {
  KESTRO_METAFILE_SCOPE_SELF = 1,
  KESTRO_METAFILE_SCOPE_CHILDREN = 2,
  KESTRO_METAFILE_SCOPE_DESCENDANTS = 4,  // grandchildren and deeper
  KESTRO_METAFILE_SCOPE_ALL = 7,
};
GLUE_FLAGS(KestroMetafileScope);

// A store whose database cannot be opened answers with defaults and keeps nothing.
[[nodiscard]] glue::Ref<KestroMetafile> kestro_metafile_get_default();

// The path's own value, else the nearest one that an ancestor hands down, else the default.
std::string kestro_metafile_fetch(KestroMetafile* metafile, const KestroVfsPath* path, KestroMetafileKey key,
                                  std::string_view default_value);

// A path whose records go to another path, or go when `to` is null; for a folder, with those of everything
// below it.
struct KestroMetafileMove {
  const KestroVfsPath* from;
  const KestroVfsPath* to;
  bool folder;
};

// Finding what lies below a folder takes a walk through the whole database, which is taken once for all.
void kestro_metafile_move(KestroMetafile* metafile, const std::vector<KestroMetafileMove>& moves);

// Storing the default removes the entry.
void kestro_metafile_store(KestroMetafile* metafile, const KestroVfsPath* path, KestroMetafileKey key,
                           std::string_view value, std::string_view default_value,
                           KestroMetafileScope scopes);

// The user's marks of trust in launchers, for the file system layer, which may ask from any thread. Opens the
// store, on the main thread, for the rest of the process.
KestroVfsTrustMarks kestro_metafile_trust_marks();
