#include "kestro-vfs/system/kestro-vfs-user.h"

#include <grp.h>
#include <pwd.h>

#include <algorithm>
#include <optional>

#include "glue/cut.h"
#include "glue/glue.h"
#include "qel/qel-string.h"

struct KestroVfsGroup {
  GObject parent;
  struct State {
    gid_t id = 0;
    std::optional<std::string> name;
  } state;
};
GLUE_DEFINE_TYPE(KestroVfsGroup, kestro_vfs_group, G_TYPE_OBJECT)

struct KestroVfsUser {
  GObject parent;
  struct State {
    uid_t id = 0;
    bool loaded = false;
    std::string name;
    std::string real_name;
    glue::Ref<KestroVfsGroup> primary_group;
    KestroVfsGroupList groups;
  } state;
};
GLUE_DEFINE_TYPE(KestroVfsUser, kestro_vfs_user, G_TYPE_OBJECT)

struct KestroVfsUserManager {
  GObject parent;
  struct State {
    std::unordered_map<gid_t, glue::Ref<KestroVfsGroup>> groups;
    std::unordered_map<uid_t, glue::Ref<KestroVfsUser>> users;
    glue::Source flush_timer;

    ~State() { flush(); }

    void flush() {
      if (groups.empty() && users.empty()) return;
      groups.clear();
      users.clear();
      endgrent();
      endpwent();
    }
  } state;
};
GLUE_DEFINE_TYPE(KestroVfsUserManager, kestro_vfs_user_manager, G_TYPE_OBJECT)

namespace {

constexpr guint kFlushIntervalMs = 600'000;

uid_t effective_user = 0;

glue::Ref<KestroVfsGroup> shared_group(gid_t id) {
  return kestro_vfs_user_manager_get_group_by_id(kestro_vfs_user_manager_get_default().get(), id);
}

KestroVfsUser::State& loaded(KestroVfsUser* user) {
  auto& s = user->state;
  if (std::exchange(s.loaded, true)) return s;
  if (const passwd* entry = getpwuid(s.id)) {
    s.name = entry->pw_name;
    s.real_name = _kestro_vfs_user_real_name_from_gecos(glue::or_empty(entry->pw_gecos), s.name);
    s.primary_group = shared_group(entry->pw_gid);
  } else {
    s.name = std::to_string(s.id);
  }
  return s;
}

std::vector<gid_t> supplementary_groups() {
  std::vector<gid_t> ids(std::max(getgroups(0, nullptr), 0));
  ids.resize(
      std::clamp<int>(getgroups(static_cast<int>(ids.size()), ids.data()), 0, static_cast<int>(ids.size())));
  return ids;
}

template <typename Object, typename Id>
glue::Ref<Object> find_or_create(std::unordered_map<Id, glue::Ref<Object>>& cache, GType type, Id id) {
  auto& object = cache[id];
  if (!object) {
    object = glue::adopt(glue::create<Object>(type));
    object->state.id = id;
  }
  return object;
}

}  // namespace

static void kestro_vfs_group_class_init(KestroVfsGroupClass*) {}
static void kestro_vfs_group_init(KestroVfsGroup*) {}

gid_t kestro_vfs_group_get_id(KestroVfsGroup* group) {
  g_return_val_if_fail(KESTRO_VFS_IS_GROUP(group), 0);
  return group->state.id;
}

const char* kestro_vfs_group_get_name(KestroVfsGroup* group) {
  g_return_val_if_fail(KESTRO_VFS_IS_GROUP(group), nullptr);
  auto& s = group->state;
  if (!s.name) {
    const auto* entry = getgrgid(s.id);
    s.name = entry ? entry->gr_name : std::to_string(s.id);
  }
  return s.name->c_str();
}

static void kestro_vfs_user_class_init(KestroVfsUserClass*) {
  effective_user = geteuid();
}
static void kestro_vfs_user_init(KestroVfsUser*) {}

std::string _kestro_vfs_user_real_name_from_gecos(std::string_view gecos, std::string_view login) {
  std::string capitalised(login);
  if (!capitalised.empty()) capitalised[0] = g_ascii_toupper(capitalised[0]);
  return qel_str_replace(std::string(glue::cut(gecos, ',')).c_str(), "&", capitalised.c_str());
}

uid_t kestro_vfs_user_get_id(KestroVfsUser* user) {
  g_return_val_if_fail(KESTRO_VFS_IS_USER(user), 0);
  return user->state.id;
}

bool kestro_vfs_user_is_me(KestroVfsUser* user) {
  g_return_val_if_fail(KESTRO_VFS_IS_USER(user), false);
  return user->state.id == effective_user;
}

const char* kestro_vfs_user_get_name(KestroVfsUser* user) {
  g_return_val_if_fail(KESTRO_VFS_IS_USER(user), nullptr);
  return loaded(user).name.c_str();
}

const char* kestro_vfs_user_get_real_name(KestroVfsUser* user) {
  g_return_val_if_fail(KESTRO_VFS_IS_USER(user), nullptr);
  return glue::or_null(loaded(user).real_name);
}

KestroVfsGroup* kestro_vfs_user_get_primary_group(KestroVfsUser* user) {
  g_return_val_if_fail(KESTRO_VFS_IS_USER(user), nullptr);
  return loaded(user).primary_group.get();
}

const KestroVfsGroupList& kestro_vfs_user_get_groups(KestroVfsUser* user) {
  static const KestroVfsGroupList kNone;
  g_return_val_if_fail(KESTRO_VFS_IS_USER(user), kNone);
  auto& s = loaded(user);
  if (!s.groups.empty()) return s.groups;
  if (s.primary_group) s.groups.push_back(s.primary_group);
  if (!kestro_vfs_user_is_me(user)) return s.groups;
  for (const gid_t id : supplementary_groups()) {
    if (!s.primary_group || s.primary_group->state.id != id) s.groups.push_back(shared_group(id));
  }
  return s.groups;
}

static void kestro_vfs_user_manager_class_init(KestroVfsUserManagerClass*) {}

static void kestro_vfs_user_manager_init(KestroVfsUserManager* self) {
  self->state.flush_timer = glue::timeout(G_PRIORITY_LOW, kFlushIntervalMs, [self] {
    self->state.flush();
    return true;
  });
}

glue::Ref<KestroVfsUserManager> kestro_vfs_user_manager_get_default() {
  return glue::shared_instance<KestroVfsUserManager>(kestro_vfs_user_manager_get_type());
}

glue::Ref<KestroVfsGroup> kestro_vfs_user_manager_get_group_by_id(KestroVfsUserManager* manager, gid_t gid) {
  g_return_val_if_fail(KESTRO_VFS_IS_USER_MANAGER(manager), nullptr);
  return find_or_create(manager->state.groups, kestro_vfs_group_get_type(), gid);
}

glue::Ref<KestroVfsUser> kestro_vfs_user_manager_get_user_by_id(KestroVfsUserManager* manager, uid_t uid) {
  g_return_val_if_fail(KESTRO_VFS_IS_USER_MANAGER(manager), nullptr);
  return find_or_create(manager->state.users, kestro_vfs_user_get_type(), uid);
}

KestroVfsGroupList kestro_vfs_user_manager_get_all_groups(KestroVfsUserManager* manager) {
  g_return_val_if_fail(KESTRO_VFS_IS_USER_MANAGER(manager), KestroVfsGroupList());
  KestroVfsGroupList groups;
  endgrent();
  while (const auto* entry = getgrent())
    groups.push_back(kestro_vfs_user_manager_get_group_by_id(manager, entry->gr_gid));
  return groups;
}
