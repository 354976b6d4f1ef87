// How two absolute file names relate on disk. Links and mounts give one file many names, so these compare
// devices and inodes. A link at the end of a name stands for itself.
#pragma once

#include <string>

// Whether both name one existing file, be it through two of its hard links.
bool kestro_vfs_io_same_inode(const std::string& a, const std::string& b);

// Whether both name one existing entry of one folder, so that removing either removes both.
bool kestro_vfs_io_same_entry(const std::string& a, const std::string& b);

// Whether the way to `name`, which need not exist, passes through the folder or link `container`.
bool kestro_vfs_io_lies_within(const std::string& name, const std::string& container);

// Whether `entry` is needed to resolve `name`: it is on the way there, or on the way of a link there.
bool kestro_vfs_io_depends_on(const std::string& name, const std::string& entry);
