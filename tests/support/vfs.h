// For tests that need the file system layer.
#pragma once

#include <map>
#include <mutex>

#include "kestro-vfs/core/kestro-vfs-info.h"
#include "kestro-vfs/core/kestro-vfs-launcher.h"
#include "kestro-vfs/kestro-vfs.h"
#include "support/support.h"

namespace test {

// Keeps the layer running while it lives.
struct RunningVfs {
  RunningVfs() { kestro_vfs_init(); }
  RunningVfs(const RunningVfs&) = delete;
  RunningVfs& operator=(const RunningVfs&) = delete;
  ~RunningVfs() { kestro_vfs_shutdown(); }
};

// Marks of trust in launchers, kept in memory for the test as the program keeps them in its metadata store.
inline KestroVfsTrustMarks memory_trust_marks() {
  static std::mutex lock;
  static std::map<std::string, std::string> marks;
  return {.holds =
              [](const std::string& filename, const std::string& identity) {
                const std::lock_guard held(lock);
                const auto found = marks.find(filename);
                return found != marks.end() && found->second == identity;
              },
          .set =
              [](const std::string& filename, const std::string& identity) {
                const std::lock_guard held(lock);
                marks[filename] = identity;
              }};
}

// The layer outlives the members of a fixture derived from this one.
class VfsTest : public testing::Test {
  RunningVfs vfs_;
};

// The path for a URI, an absolute name or a name in the sandbox's work folder.
inline glue::Ref<KestroVfsPath> vfs_path(std::string_view name = {}) {
  const bool complete = name.starts_with('/') || name.starts_with("file:") || name.starts_with("trash:");
  glue::Error error;
  auto made = kestro_vfs_path_new(complete ? std::string(name) : path(name), error.out());
  EXPECT_TRUE(made) << error.message();
  return made;
}

inline KestroVfsPathList vfs_paths(const std::vector<std::string>& names) {
  KestroVfsPathList paths;
  for (const auto& name : names) paths.push_back(vfs_path(name));
  return paths;
}

// The full record of a file that must exist.
inline glue::Ref<KestroVfsInfo> vfs_info(std::string_view name) {
  glue::Error error;
  auto info = kestro_vfs_info_new_for_path(vfs_path(name).get(), error.out());
  EXPECT_TRUE(info) << name << ": " << error.message();
  return info;
}

// The reverse of vfs_path: relative inside the work folder, absolute elsewhere, and a URI in the trash.
inline std::string vfs_name(const KestroVfsPath* file) {
  if (kestro_vfs_path_is_trash(file)) return kestro_vfs_path_dup_uri(file);
  const std::string name = kestro_vfs_path_dup_string(file);
  const std::string prefix = kestro_vfs_path_dup_string(vfs_path().get()) + "/";
  return name.starts_with(prefix) ? name.substr(prefix.size()) : name;
}

inline std::vector<std::string> vfs_names(const KestroVfsPathList& paths) {
  std::vector<std::string> names;
  for (const auto& file : paths) names.push_back(vfs_name(file.get()));
  return names;
}

}  // namespace test
