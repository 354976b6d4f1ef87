// The arithmetic behind the permissions page.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Also the position of the class's three bits in a mode, counted from the right.
enum KestroUserClass { KESTRO_USER_CLASS_OTHERS, KESTRO_USER_CLASS_GROUP, KESTRO_USER_CLASS_OWNER };

// The bits under each mask are replaced by those of its mode.
struct KestroModeChange {
  mode_t folder_mask = 0;
  mode_t folder_mode = 0;
  mode_t file_mask = 0;
  mode_t file_mode = 0;
};

// An access is `read << 1 | write`.
int kestro_permissions_get_access(mode_t mode, KestroUserClass who);

// Those who may read a folder may also enter it.
KestroModeChange kestro_permissions_change_access(KestroUserClass who, int access);
KestroModeChange kestro_permissions_change_program(bool executable);

// Whether someone may read the folder but not enter it, or the reverse; and the change that ends this.
bool kestro_permissions_are_inconsistent(mode_t folder_mode);
KestroModeChange kestro_permissions_repair(mode_t folder_mode);

// A row without a name is a separator.
struct KestroGroupRow {
  std::string name;
  gid_t id = 0;
};

// The file's own group, then the ordinary groups, then the system's, each block sorted and set apart.
std::vector<KestroGroupRow> kestro_permissions_arrange_groups(const KestroGroupRow& own,
                                                              std::vector<KestroGroupRow> candidates);
