// Users and groups by id. Names are looked up when first asked for, and the manager forgets its objects every
// ten minutes so that changes show up. An unknown id has its number as its name. Main thread only.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "glue/type.h"

GLUE_DECLARE_TYPE(KestroVfsGroup, kestro_vfs_group, KESTRO_VFS, GROUP)
GLUE_DECLARE_TYPE(KestroVfsUser, kestro_vfs_user, KESTRO_VFS, USER)
GLUE_DECLARE_TYPE(KestroVfsUserManager, kestro_vfs_user_manager, KESTRO_VFS, USER_MANAGER)

using KestroVfsGroupList = std::vector<glue::Ref<KestroVfsGroup>>;

gid_t kestro_vfs_group_get_id(KestroVfsGroup* group);
const char* kestro_vfs_group_get_name(KestroVfsGroup* group);

uid_t kestro_vfs_user_get_id(KestroVfsUser* user);
bool kestro_vfs_user_is_me(KestroVfsUser* user);
const char* kestro_vfs_user_get_name(KestroVfsUser* user);

// These two return null when the user has none.
const char* kestro_vfs_user_get_real_name(KestroVfsUser* user);
KestroVfsGroup* kestro_vfs_user_get_primary_group(KestroVfsUser* user);

// The primary group and, for the effective user, the supplementary groups after it.
const KestroVfsGroupList& kestro_vfs_user_get_groups(KestroVfsUser* user);

// The manager lives while somebody holds it, so keep it for as long as its cache is wanted.
glue::Ref<KestroVfsUserManager> kestro_vfs_user_manager_get_default();
glue::Ref<KestroVfsGroup> kestro_vfs_user_manager_get_group_by_id(KestroVfsUserManager* manager, gid_t gid);
glue::Ref<KestroVfsUser> kestro_vfs_user_manager_get_user_by_id(KestroVfsUserManager* manager, uid_t uid);
KestroVfsGroupList kestro_vfs_user_manager_get_all_groups(KestroVfsUserManager* manager);

// The full name in the GECOS field of a password entry, in which "&" stands for the login name.
std::string _kestro_vfs_user_real_name_from_gecos(std::string_view gecos, std::string_view login);
