/*
 * Checks how resource folders are derived from the XDG variables and how files are found, matched
 * and saved in them, then covers the helpers for making folders, expanding variables and choosing
 * localized names. Each test sets up its own environment and files first, since the results depend
 * on both. Several cases sit right at a buffer's size or a permission's edge.
 */
#include "libmivo4util/mivo-resource.h"

#include <filesystem>

#include "libmivo4util/mivo-i18n.h"
#include "libmivo4util/mivo-utils.h"
#include "support/support.h"

namespace fs = std::filesystem;
using testing::ElementsAre;

namespace {

TEST(Resource, FoldersFollowTheEnvironment) {
  g_unsetenv("XDG_CONFIG_DIRS");
  // An empty or relative value counts as unset, so both of these fall back to the folders under
  // the home.
  g_setenv("XDG_CONFIG_HOME", "", TRUE);
  g_setenv("XDG_CACHE_HOME", "relative", TRUE);
  g_setenv("XDG_DATA_HOME", test::path("data/").c_str(), TRUE);
  // Trailing slashes are cut, while relative, empty and repeated parts are dropped, which leaves
  // /a and /usr/share.
  g_setenv("XDG_DATA_DIRS", "/a//:relative::/a:/usr/share/", TRUE);

  EXPECT_THAT(mivo_resource_dirs(MIVO_RESOURCE_CONFIG),
              ElementsAre(test::home(".config"), "/etc/xdg", "/etc/mivo4"));
  EXPECT_THAT(mivo_resource_dirs(MIVO_RESOURCE_CACHE), ElementsAre(test::home(".cache")));
  EXPECT_THAT(mivo_resource_dirs(MIVO_RESOURCE_DATA), ElementsAre(test::path("data"), "/a", "/usr/share"));
  EXPECT_THAT(
      mivo_resource_dirs(MIVO_RESOURCE_THEMES),
      ElementsAre(test::home(".themes"), test::path("data/themes"), "/a/themes", "/usr/share/themes"));
  EXPECT_THAT(test::list_folder("."), ElementsAre("data"));
}

TEST(Resource, FindsFilesAndFoldersApart) {
  const std::string own = test::write_file(test::home(".cache/App/to/a.desktop"));
  const std::string other = test::write_file("other/App/to/a.desktop");
  test::write_file("other/App/to/b.desktop");
  test::make_folder("other/App/to/folder.desktop");
  mivo_resource_push_path(MIVO_RESOURCE_CACHE, test::path("other").c_str());

  // The order matters: the user's own folder comes before a pushed one.
  EXPECT_THAT(mivo_resource_lookup_all(MIVO_RESOURCE_CACHE, "App/to/a.desktop"), ElementsAre(own, other));
  // A trailing slash asks for a folder; without it, only a file will do.
  EXPECT_EQ(mivo_resource_lookup(MIVO_RESOURCE_CACHE, "App/to/"), test::home(".cache/App/to/"));
  EXPECT_FALSE(mivo_resource_lookup(MIVO_RESOURCE_CACHE, "App/to"));
  // With true, a name found in several folders is given once. With false, the next pattern yields
  // three: a.desktop twice and b.desktop once.
  EXPECT_THAT(mivo_resource_match(MIVO_RESOURCE_CACHE, "A*/to/*.desktop", true),
              ElementsAre("App/to/a.desktop", "App/to/b.desktop"));
  EXPECT_EQ(mivo_resource_match(MIVO_RESOURCE_CACHE, "App/to/*.desktop", false).size(), 3);
  EXPECT_THAT(mivo_resource_match(MIVO_RESOURCE_CACHE, "App/to/*/", true),
              ElementsAre("App/to/folder.desktop/"));

  mivo_resource_pop_path(MIVO_RESOURCE_CACHE);
  EXPECT_FALSE(mivo_resource_lookup(MIVO_RESOURCE_CACHE, "App/to/b.desktop"));
}

TEST(Resource, SaveLocationCreatesThePrivateFolder) {
  EXPECT_EQ(mivo_resource_save_location(MIVO_RESOURCE_CONFIG, "App/rc", true), test::home(".config/App/rc"));
  EXPECT_EQ(fs::status(test::home(".config/App")).permissions(), fs::perms(0700));
  test::write_file(test::home(".config/file"));
  // The parent "file" is no folder, so nothing can be created below it.
  EXPECT_FALSE(mivo_resource_save_location(MIVO_RESOURCE_CONFIG, "file/rc", true));
}

TEST(Mkdirhier, CreatesTheWholePathWhateverTheUmask) {
  // Root could write into folders without write permission, and the umask below would then prove
  // nothing.
  test::drop_privileges();
  // Grows by 11 characters a turn from 3 to 2005, which makes 182 nested levels.
  std::string deep = "top";
  while (deep.size() < 2000) deep += "/0123456789";
  // Takes the write permission from new folders, so an ordinary user could not create the next
  // level inside them unless the function sets the mode itself.
  umask(0222);
  ASSERT_TRUE(mivo_mkdirhier((deep + "//").c_str(), 0500, nullptr));
  // umask returns the previous value, which shows that the function left or restored it.
  EXPECT_EQ(umask(022), 0222);
  EXPECT_EQ(fs::status("top").permissions(), fs::perms(0755));
  // Only the last folder gets the requested mode; its parents get the usual one.
  EXPECT_EQ(fs::status(deep).permissions(), fs::perms(0500));

  glue::Error error;
  EXPECT_FALSE(mivo_mkdirhier(test::write_file("file").c_str(), 0700, error.out()));
  EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOTDIR));
}

TEST(Utils, ExpandsHomesAndVariablesToAnyLength) {
  const std::string big(5000, 'x');
  g_setenv("A", "process", TRUE);
  g_setenv("BIG", big.c_str(), TRUE);
  // Unknown users and unset variables stay in the text as written. The given list goes before the
  // process environment, and "AB=no" must not pass for A.
  const std::pair<const char*, std::string> cases[] = {
      {"~/a~", test::home("a~")},
      {"~root/a", "/root/a"},
      {"~no-such-user/$A", "~no-such-user/given"},
      {"$UNSET $ $", "$UNSET $ $"},
      {"$BIG.$BIG", big + '.' + big},
  };
  for (const auto& [command, expanded] : cases)
    EXPECT_EQ(mivo_expand_variables(command, {"AB=no", "A=given"}), expanded);
}

TEST(Utils, LocalizedVariantsFallBackAndRespectTheBuffer) {
  test::use_messages_locale("de_DE.UTF-8");
  test::write_file("page.de");
  test::make_folder("page.de_DE");
  test::write_file("doc/de/index");
  EXPECT_EQ(mivo_get_file_localized("./page"), "./page.de");
  EXPECT_EQ(mivo_get_dir_localized("./page"), "./page.de_DE");
  EXPECT_EQ(mivo_get_file_localized("./other"), "./other");

  // "doc/de/index" has 12 characters, so 13 bytes hold it with its terminator and nothing to
  // spare.
  std::vector<char> buffer(13);
  EXPECT_STREQ(
      mivo_get_path_localized(buffer.data(), 13, "doc/%L/%F:%:doc/%l/%F", "index", G_FILE_TEST_EXISTS),
      "doc/de/index");
  buffer = std::vector<char>(5);
  // A path that does not fit gives null here, whereas mivo_get_file_localized_r cuts it to four
  // characters and a terminator.
  EXPECT_EQ(mivo_get_path_localized(buffer.data(), 5, "doc/%l/%F", "index", G_FILE_TEST_EXISTS), nullptr);
  EXPECT_STREQ(mivo_get_file_localized_r(buffer.data(), 5, "./page"), "./pa");
  EXPECT_EQ(mivo_get_homefile_r(buffer.data(), 5, "%s", "file"), nullptr);
}

}  // namespace
