// The name of a local file or of an item in the trash: an immutable node of one name and a parent.
// Paths may be shared between threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "glue/ref.h"
#include "kestro-vfs/core/kestro-vfs-enum-types.h"

enum KestroVfsPathScheme : unsigned {
  KESTRO_VFS_PATH_SCHEME_FILE = 0,
  KESTRO_VFS_PATH_SCHEME_TRASH = 0x40000000,
};

// Visible only so that the accessors below can be inlined. The name follows in the same allocation.
struct KestroVfsPath {
  KestroVfsPath* parent;
  std::atomic<uint32_t> ref_count;
  uint32_t hash;  // of the whole path
  uint32_t name_length;
  std::atomic<uint8_t> dtype;
  bool in_trash;
  bool above_home;  // a shared node that has a shared child
};

GType kestro_vfs_path_get_type();

inline KestroVfsPath* kestro_vfs_path_ref(KestroVfsPath* path) {
  path->ref_count.fetch_add(1, std::memory_order_relaxed);
  return path;
}
void kestro_vfs_path_unref(KestroVfsPath* path);
GLUE_REFCOUNTED(KestroVfsPath, kestro_vfs_path_ref, kestro_vfs_path_unref);

// From an absolute file name, a "file:" URI or a "trash:" URI. "." and ".." are resolved textually.
[[nodiscard]] glue::Ref<KestroVfsPath> kestro_vfs_path_new(const char* identifier, GError** error);
[[nodiscard]] inline glue::Ref<KestroVfsPath> kestro_vfs_path_new(const std::string& identifier,
                                                                  GError** error) {
  return kestro_vfs_path_new(identifier.c_str(), error);
}

glue::Ref<KestroVfsPath> kestro_vfs_path_get_for_home();
glue::Ref<KestroVfsPath> kestro_vfs_path_get_for_root();
glue::Ref<KestroVfsPath> kestro_vfs_path_get_for_trash();

// The child of that name, which must be neither empty nor hold a slash.
glue::Ref<KestroVfsPath> kestro_vfs_path_relative(KestroVfsPath* parent, const char* name);
inline glue::Ref<KestroVfsPath> kestro_vfs_path_relative(KestroVfsPath* parent, const std::string& name) {
  return kestro_vfs_path_relative(parent, name.c_str());
}

// The last component; "/" for a root.
inline const char* kestro_vfs_path_get_name(const KestroVfsPath* path) {
  return reinterpret_cast<const char*>(path + 1);
}
inline std::string_view kestro_vfs_path_get_name_view(const KestroVfsPath* path) {
  return {kestro_vfs_path_get_name(path), path->name_length};
}

// Null for a root.
inline KestroVfsPath* kestro_vfs_path_get_parent(const KestroVfsPath* path) {
  return path->parent;
}
inline KestroVfsPathScheme kestro_vfs_path_get_scheme(const KestroVfsPath* path) {
  return path->in_trash ? KESTRO_VFS_PATH_SCHEME_TRASH : KESTRO_VFS_PATH_SCHEME_FILE;
}
inline bool kestro_vfs_path_is_local(const KestroVfsPath* path) {
  return !path->in_trash;
}
inline bool kestro_vfs_path_is_trash(const KestroVfsPath* path) {
  return path->in_trash;
}

// Whether it is "/" or the root of the trash.
inline bool kestro_vfs_path_is_root(const KestroVfsPath* path) {
  return path->parent == nullptr;
}
bool kestro_vfs_path_is_home(const KestroVfsPath* path);

// Whether `ancestor` lies above `path`. A path is not its own ancestor.
bool kestro_vfs_path_is_ancestor(const KestroVfsPath* path, const KestroVfsPath* ancestor);

bool kestro_vfs_path_equal(const KestroVfsPath* a, const KestroVfsPath* b);
inline guint kestro_vfs_path_hash(const KestroVfsPath* path) {
  return path->hash;
}

// For hashed containers keyed by path, with owning or borrowed keys. Either kind finds the other.
struct KestroVfsPathHash {
  using is_transparent = void;
  size_t operator()(const KestroVfsPath* path) const noexcept { return path->hash; }
  size_t operator()(const glue::Ref<KestroVfsPath>& path) const noexcept { return path->hash; }
};
struct KestroVfsPathEqual {
  using is_transparent = void;
  bool operator()(const auto& a, const auto& b) const { return kestro_vfs_path_equal(&*a, &*b); }
};

// The absolute file name. The scheme is not looked at: a trash path gives its components under "/".
std::string kestro_vfs_path_dup_string(const KestroVfsPath* path);
std::string kestro_vfs_path_dup_uri(const KestroVfsPath* path);

// The last component as UTF-8.
std::string kestro_vfs_path_dup_display_name(const KestroVfsPath* path);

// These write into a buffer and return the length with the closing zero, or -1 when it does not fit.
[[nodiscard]] gssize kestro_vfs_path_to_string(const KestroVfsPath* path, char* buffer, size_t bufsize,
                                               GError** error);
[[nodiscard]] gssize kestro_vfs_path_to_uri(const KestroVfsPath* path, char* buffer, size_t bufsize,
                                            GError** error);

// The same file under another scheme. Only the way from the trash to the local file behind it exists.
[[nodiscard]] glue::Ref<KestroVfsPath> _kestro_vfs_path_translate(KestroVfsPath* path,
                                                                  KestroVfsPathScheme scheme, GError** error);
[[nodiscard]] std::optional<std::string> _kestro_vfs_path_translate_dup_string(KestroVfsPath* path,
                                                                               KestroVfsPathScheme scheme,
                                                                               GError** error);

using KestroVfsPathList = std::vector<glue::Ref<KestroVfsPath>>;
GType kestro_vfs_path_list_get_type();

// Whether any path of the list passes the test. A million paths lie all over the memory, so each is fetched
// a little ahead of its turn.
template <typename Test>
bool kestro_vfs_path_list_any(const KestroVfsPathList& paths, Test test) {
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (i + kAhead < paths.size()) __builtin_prefetch(paths[i + kAhead].get());
    if (test(paths[i].get())) return true;
  }
  return false;
}

// From and to "text/uri-list". One line that does not convert fails the whole list.
[[nodiscard]] std::optional<KestroVfsPathList> kestro_vfs_path_list_from_string(std::string_view text,
                                                                                GError** error);
[[nodiscard]] std::optional<KestroVfsPathList> kestro_vfs_path_list_from_string(const char* text_or_null,
                                                                                GError** error);
std::string kestro_vfs_path_list_to_string(const KestroVfsPathList& paths);

// For use inside the library.

// kestro_vfs_path_relative without the checks.
glue::Ref<KestroVfsPath> _kestro_vfs_path_child(KestroVfsPath* parent, std::string_view name);

// Descends through several components that slashes separate.
glue::Ref<KestroVfsPath> _kestro_vfs_path_new_relative(KestroVfsPath* parent, std::string_view text);

// The type that a folder listing reported for the entry. Only a hint, and no part of the path's identity.
inline KestroVfsFileType _kestro_vfs_path_get_dtype(const KestroVfsPath* path) {
  return static_cast<KestroVfsFileType>(path->dtype.load(std::memory_order_relaxed));
}
inline void _kestro_vfs_path_set_dtype(KestroVfsPath* path, KestroVfsFileType type) {
  path->dtype.store(static_cast<uint8_t>(type), std::memory_order_relaxed);
}

// Build and release the nodes from the root to the home folder, which all paths share.
void _kestro_vfs_path_init();
void _kestro_vfs_path_shutdown();
