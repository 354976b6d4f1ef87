#include "kestro-vfs/io/kestro-vfs-io-identity.h"

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinks = 40;  // as many as the kernel follows

// Fills the status of `a` when it answers true.
bool same_inode(const fs::path& a, const fs::path& b, struct stat& status) {
  struct stat other;
  // `b` first: it is the target of a transfer, and usually missing.
  return lstat(b.c_str(), &other) == 0 && lstat(a.c_str(), &status) == 0 && status.st_dev == other.st_dev &&
         status.st_ino == other.st_ino;
}

// Whether the container is that folder or one above it, as the name is written.
bool is_named_in(const fs::path& container, fs::path folder) {
  for (; folder.has_relative_path(); folder = folder.parent_path()) {
    if (kestro_vfs_io_same_inode(container, folder)) return true;
  }
  return false;
}

}  // namespace

bool kestro_vfs_io_same_inode(const std::string& a, const std::string& b) {
  struct stat status;
  return same_inode(a, b, status);
}

bool kestro_vfs_io_same_entry(const std::string& a, const std::string& b) {
  struct stat status;
  if (!same_inode(a, b, status)) return false;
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
  const fs::path written = fs::path(name).parent_path();
  std::error_code ignored;
  const fs::path resolved = fs::weakly_canonical(written, ignored);
  return is_named_in(container, written) || (resolved != written && is_named_in(container, resolved));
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
