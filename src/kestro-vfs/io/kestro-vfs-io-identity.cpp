#include "kestro-vfs/io/kestro-vfs-io-identity.h"

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinks = 40;  // as many as the kernel follows

bool same_inode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Fills the status of `a` when it answers true.
bool same_inode(const char* a, const char* b, struct stat& status) {
  struct stat other;
  // `b` first: it is the target of a transfer, and usually missing.
  return lstat(b, &other) == 0 && lstat(a, &status) == 0 && same_inode(status, other);
}

// Whether a name has more than the root.
bool has_parts(std::string_view name) {
  return name.find_first_not_of('/') != std::string_view::npos;
}

// The folder that a name is in, as it is written.
std::string_view folder_of(std::string_view name) {
  const size_t end = name.find_last_not_of('/');
  if (end == std::string_view::npos) return name;
  // Separators at the end belong to the last part: "/a/b/" is in "/a/b", as "/a/b/." would be.
  if (end + 1 < name.size()) return name.substr(0, end + 1);
  const size_t slash = name.rfind('/', end);
  if (slash == std::string_view::npos) return {};  // a relative name of one part
  const size_t folder_end = name.find_last_not_of('/', slash);
  return folder_end == std::string_view::npos ? name.substr(0, 1) : name.substr(0, folder_end + 1);
}

// Whether the container is that folder or one above it, as the name is written.
bool is_named_in(const struct stat& container, std::string_view folder) {
  // Each folder above is a start of the name, so one copy serves them all.
  std::string name(folder);
  for (; has_parts(folder); folder = folder_of(folder)) {
    name.resize(folder.size());
    struct stat status;
    if (lstat(name.c_str(), &status) == 0 && same_inode(status, container)) return true;
  }
  return false;
}

// The name with the links of the folders that exist resolved, and the rest as written.
std::string resolved(std::string_view name) {
  std::string_view head = name;
  for (;;) {
    if (char* real = realpath(std::string(head).c_str(), nullptr)) {
      std::string found = real;
      free(real);
      // What follows begins with a separator.
      if (found == "/" && head.size() < name.size()) found.clear();
      return found.append(name.substr(head.size()));
    }
    if (!has_parts(head)) return std::string(name);
    head = folder_of(head);
  }
}

}  // namespace

bool kestro_vfs_io_same_inode(const std::string& a, const std::string& b) {
  struct stat status;
  return same_inode(a.c_str(), b.c_str(), status);
}

bool kestro_vfs_io_same_entry(const std::string& a, const std::string& b) {
  struct stat status;
  if (!same_inode(a.c_str(), b.c_str(), status)) return false;
  if (S_ISDIR(status.st_mode) || status.st_nlink == 1) return true;
  const fs::path first = a;
  const fs::path second = b;
  return first.filename() == second.filename() &&
         kestro_vfs_io_same_inode(first.parent_path() / ".", second.parent_path() / ".");
}

bool kestro_vfs_io_lies_within(const std::string& name, const std::string& container) {
  struct stat status;
  if (lstat(container.c_str(), &status) != 0 || !(S_ISDIR(status.st_mode) || S_ISLNK(status.st_mode)))
    return false;
  // Called for each file of a transfer, so plain strings: a split name costs an allocation per part.
  const std::string_view written = folder_of(name);
  if (is_named_in(status, written)) return true;
  const std::string real = resolved(written);
  return real != written && is_named_in(status, real);
}

bool kestro_vfs_io_depends_on(const std::string& name, const std::string& entry) {
  fs::path step = name;
  for (int links = 0; links < kMaxLinks; ++links) {
    if (kestro_vfs_io_same_entry(step, entry) || kestro_vfs_io_lies_within(step, entry)) return true;
    std::error_code not_a_link;
    step = step.parent_path() / fs::read_symlink(step, not_a_link);
    if (not_a_link) break;
  }
  return false;
}
