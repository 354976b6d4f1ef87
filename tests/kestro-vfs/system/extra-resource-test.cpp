/*
 * Checks where an installation's folders are found, from a prefix variable or from the running
 * executable, and how a relocated installation joins the resource search. Initialization reads the
 * environment and publishes folders as variables, so a test sets its environment first,
 * initializes next and asks last.
 */
#include "kestro-vfs/system/extra-resource.h"

#include "support/support.h"

namespace {

using testing::ElementsAre;

void install_in(const std::string& prefix) {
  g_setenv("OSTRANEL_PREFIX", prefix.c_str(), true);
  extra_resource_init("ostranel", EXTRA_PREFIX_BINDIR);
}

TEST(InstallFolders, FollowThePrefixVariable) {
  // The prefix is tidied before use: the double slash, x/.. and the trailing slash all go, leaving
  // /opt/app. Configuration is not below the prefix: a prefix in /opt gives /opt/etc, and /usr
  // gives /etc.
  install_in("/opt//x/../app/");
  EXPECT_EQ(extra_prefix_get_dir(EXTRA_PREFIX_PREFIXDIR), "/opt/app");
  EXPECT_EQ(extra_prefix_get_dir(EXTRA_PREFIX_LIBEXECDIR), "/opt/app/lib/rpm");
  EXPECT_EQ(extra_prefix_get_dir(EXTRA_PREFIX_SYSCONFDIR), "/opt/etc");
  EXPECT_STREQ(g_getenv("OSTRANEL_KESTROXDIR"), "/opt/app/lib/ostranelx-1");
}

TEST(InstallFolders, FollowTheExecutable) {
  g_unsetenv("OSTRANEL_PREFIX");
  extra_resource_init("ostranel", EXTRA_PREFIX_BINDIR);
  EXPECT_THAT(extra_prefix_get_self_path(), testing::StartsWith(test::build_path("tests/")));
  // The tests folder takes the place of the bin folder, so the prefix is its parent and share lies
  // beside tests.
  EXPECT_EQ(extra_prefix_get_dir(EXTRA_PREFIX_DATADIR), test::build_path("share"));
}

TEST(InstallFolders, AStandardInstallationAddsNoSearchFolders) {
  install_in("/usr");
  EXPECT_STREQ(g_getenv("OSTRANEL_DATADIR"), "/usr/share");
  EXPECT_EQ(extra_prefix_get_dir(EXTRA_PREFIX_SYSCONFDIR), "/etc");
  EXPECT_EQ(extra_resource_dirs(MIVO_RESOURCE_ICONS), mivo_resource_dirs(MIVO_RESOURCE_ICONS));
}

TEST(InstallFolders, RelocatedDataComesAfterTheUsersAndBeforeTheSystems) {
  // Set before initialization, so that the relocated folder has a system folder to be placed in
  // front of.
  g_setenv("XDG_DATA_DIRS", test::path("system").c_str(), true);
  install_in(test::path("app"));
  const auto system = test::write_file("system/Kestro/a.desktop");
  const auto relocated = test::write_file("app/share/Kestro/a.desktop");
  const auto users = test::write_file(test::home(".local/share/Kestro/a.desktop"));
  const auto only_relocated = test::write_file("app/share/Kestro/b.desktop");

  EXPECT_THAT(extra_resource_lookup_all(MIVO_RESOURCE_DATA, "Kestro/a.desktop"),
              ElementsAre(users, relocated, system));
  EXPECT_EQ(extra_resource_lookup(MIVO_RESOURCE_DATA, "Kestro/b.desktop"), only_relocated);
  // Kestro exists in several of these places, but as a folder, and a lookup finds only files.
  EXPECT_FALSE(extra_resource_lookup(MIVO_RESOURCE_DATA, "Kestro"));
  // With true, a name found in several folders is listed once: a.desktop is in three of them.
  EXPECT_THAT(extra_resource_match(MIVO_RESOURCE_DATA, "Kestro/*.desktop", true),
              ElementsAre("Kestro/a.desktop", "Kestro/b.desktop"));
}

}  // namespace
