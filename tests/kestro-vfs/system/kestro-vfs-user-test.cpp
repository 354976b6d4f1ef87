/*
 * Looks up users and groups by number and checks their names, sharing and order. Lookups go
 * through the default manager, which hands out the same object for the same id; the tests rely on
 * root having id 0 and on 4,000,000,000 being unassigned.
 */
#include "kestro-vfs/system/kestro-vfs-user.h"

#include <grp.h>

#include "support/support.h"

namespace {

TEST(Users, AreSharedAndNamedFromTheDatabase) {
  const auto manager = kestro_vfs_user_manager_get_default();
  const auto root = kestro_vfs_user_manager_get_user_by_id(manager.get(), 0);
  EXPECT_EQ(kestro_vfs_user_manager_get_user_by_id(manager.get(), 0), root);
  EXPECT_STREQ(kestro_vfs_user_get_name(root.get()), "root");
  KestroVfsGroup* group = kestro_vfs_user_get_primary_group(root.get());
  EXPECT_STREQ(kestro_vfs_group_get_name(group), "root");
  // The second round must list the same group object again, not a fresh copy.
  for (int round = 0; round < 2; ++round)
    EXPECT_THAT(kestro_vfs_user_manager_get_all_groups(manager.get()),
                testing::Contains(glue::retain(group)));
}

TEST(Users, UnknownIdsShowAsNumbers) {
  const auto manager = kestro_vfs_user_manager_get_default();
  // Too large for a signed 32-bit number, where it would show as -294967296.
  const auto user = kestro_vfs_user_manager_get_user_by_id(manager.get(), 4'000'000'000);
  EXPECT_STREQ(kestro_vfs_user_get_name(user.get()), "4000000000");
  EXPECT_FALSE(kestro_vfs_user_is_me(user.get()));
  EXPECT_EQ(kestro_vfs_user_get_real_name(user.get()), nullptr);
  EXPECT_TRUE(kestro_vfs_user_get_groups(user.get()).empty());
  const auto group = kestro_vfs_user_manager_get_group_by_id(manager.get(), 4'000'000'000);
  EXPECT_STREQ(kestro_vfs_group_get_name(group.get()), "4000000000");
}

TEST(Users, MyGroupsStartWithThePrimaryOneAndDoNotRepeatIt) {
  // Group 0 is both root's primary group and a supplementary one, yet may appear once.
  const gid_t supplementary[] = {0, 7, 9};
  if (geteuid() != 0 || setgroups(3, supplementary) != 0) GTEST_SKIP() << "only root can choose its groups";
  const auto me = kestro_vfs_user_manager_get_user_by_id(kestro_vfs_user_manager_get_default().get(), 0);
  std::vector<gid_t> ids;
  for (const auto& group : kestro_vfs_user_get_groups(me.get()))
    ids.push_back(kestro_vfs_group_get_id(group.get()));
  EXPECT_THAT(ids, testing::ElementsAre(0, 7, 9));
}

TEST(Users, TheFullNameIsTheFirstGecosField) {
  // The text ends at the first comma, and the ampersand stands for the login name, capitalised.
  EXPECT_EQ(_kestro_vfs_user_real_name_from_gecos("&  Operator,Room 4", "backup"), "Backup  Operator");
  EXPECT_EQ(_kestro_vfs_user_real_name_from_gecos(",,,", "backup"), "");
}

}  // namespace
