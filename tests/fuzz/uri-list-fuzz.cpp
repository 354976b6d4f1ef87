// Whatever a "text/uri-list" holds, its paths have sound components and survive the way back to text.
#include <algorithm>

#include "kestro-vfs/core/kestro-vfs-path.h"

namespace {

// Climbs from the path to the root and refuses a component that is empty, "." or "..", or that
// contains a slash.
bool is_sound(const KestroVfsPath* path) {
  for (; !kestro_vfs_path_is_root(path); path = kestro_vfs_path_get_parent(path)) {
    const std::string_view name = kestro_vfs_path_get_name(path);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto paths = kestro_vfs_path_list_from_string({reinterpret_cast<const char*>(data), size}, nullptr);
  // Refusing the text is a valid outcome.
  if (!paths) return 0;
  for (const auto& path : *paths) g_assert(is_sound(path.get()));
  // Paths are compared, not text, since the same path may be written in several ways.
  const auto again = kestro_vfs_path_list_from_string(kestro_vfs_path_list_to_string(*paths), nullptr);
  g_assert(again && std::ranges::equal(*paths, *again, KestroVfsPathEqual()));
  return 0;
}
