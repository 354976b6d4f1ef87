/*
 * Checks how identifiers become path nodes and how those nodes turn back into strings, URIs and
 * lists. A table or a handful of identifiers goes through the parser, and the resulting node is
 * then compared, hashed, printed or translated to the other scheme. Refusals are checked together
 * with the error they leave behind. The last test manages the library's running state itself,
 * where the others leave that to their fixture.
 */
#include "kestro-vfs/core/kestro-vfs-path.h"

#include <set>

#include "support/vfs.h"

namespace {

using test::vfs_path;
using testing::ElementsAre;
using Path = test::VfsTest;

TEST_F(Path, IdentifiersResolveToCanonicalUris) {
  const std::pair<const char*, const char*> cases[] = {
      {"/", "file:///"},
      {"/a//b/./c/../d/", "file:///a/b/d"},
      {"/../a", "file:///a"},
      {"file:///tmp/a%20b", "file:///tmp/a%20b"},
      {"file://localhost/x", "file:///x"},
      {"file:///a/./x", "file:///a/x"},
      {"file:///a/%2E%2E/x", "file:///x"},
      {"/x#y/\xc3\n%?;", "file:///x%23y/%C3%0A%25%3F%3B"},
      {"/!$&'()*+,-.:=_~@", "file:///!$&'()*+,-.:=_~@"},
      {"trash:", "trash:///"},
      {"trash:/x/y", "trash:///x/y"},
      {"trash:///0-x/../../..", "trash:///"},
      {"trash:///0-x/%2e%2e/../etc", "trash:///etc"},
  };
  for (const auto& [identifier, uri] : cases) {
    const auto path = vfs_path(identifier);
    EXPECT_EQ(kestro_vfs_path_dup_uri(path.get()), uri) << identifier;
    // Parsing the canonical URI again must lead to an equal path, so the canonical form is stable.
    EXPECT_TRUE(kestro_vfs_path_equal(path.get(), vfs_path(uri).get())) << identifier;
  }
}

TEST_F(Path, OtherIdentifiersAreRefused) {
  // An escaped slash or zero byte would put into a name what no file name can hold. The scheme is
  // matched with its case, and of the hosts tried here just "localhost" and the empty one pass.
  for (const char* identifier : {"", "docs/a", "http://example.org/", "Trash:///", "file:///a%2Fb",
                                 "trash:///%00", "file://otherhost/x"}) {
    glue::Error error;
    EXPECT_FALSE(kestro_vfs_path_new(identifier, error.out()));
    EXPECT_TRUE(error.matches(G_CONVERT_ERROR, G_CONVERT_ERROR_BAD_URI));
    EXPECT_EQ(error.message(), glue::format("The URI \"%s\" is invalid", identifier));
  }
  // A relative name is one level, so "a/b" breaks the function's precondition: it yields null and
  // a logged message. The expectation has to exist before the call that logs.
  const test::ExpectedLog critical("strchr");
  EXPECT_FALSE(kestro_vfs_path_relative(vfs_path("/").get(), "a/b"));
}

TEST_F(Path, HomeIsOneNodeHoweverItIsReached) {
  const auto home = kestro_vfs_path_get_for_home();
  const std::string name = kestro_vfs_path_dup_string(home.get());
  KestroVfsPath* above = kestro_vfs_path_get_parent(home.get());
  EXPECT_EQ(name, g_get_home_dir());
  // Compares the two handles directly, not through kestro_vfs_path_equal as the other tests do.
  EXPECT_EQ(vfs_path(test::uri(name + "/x/..")), home);
  EXPECT_TRUE(
      kestro_vfs_path_is_home(kestro_vfs_path_relative(above, kestro_vfs_path_get_name(home.get())).get()));
  // A name that merely continues the home folder's text is a sibling, and the same names under the
  // trash scheme are another place.
  EXPECT_FALSE(kestro_vfs_path_is_home(vfs_path(name + "2").get()));
  EXPECT_FALSE(kestro_vfs_path_is_home(vfs_path("trash://" + name).get()));
}

TEST_F(Path, SchemeAndEveryLevelCount) {
  const auto path = vfs_path("/a/b");
  // Each row differs in one respect: the scheme, an upper level, a missing level, an extra level,
  // a longer last name, or no names at all.
  for (const char* other : {"trash:///a/b", "/c/b", "/b", "/a/b/b", "/a/bb", "/"})
    EXPECT_FALSE(kestro_vfs_path_equal(path.get(), vfs_path(other).get())) << other;
  EXPECT_FALSE(kestro_vfs_path_equal(vfs_path("/").get(), vfs_path("trash:").get()));

  EXPECT_TRUE(kestro_vfs_path_is_ancestor(path.get(), vfs_path("/a").get()));
  EXPECT_TRUE(kestro_vfs_path_is_ancestor(path.get(), vfs_path("/").get()));
  EXPECT_FALSE(kestro_vfs_path_is_ancestor(path.get(), path.get()));
  EXPECT_FALSE(kestro_vfs_path_is_ancestor(path.get(), vfs_path("trash:").get()));
}

TEST_F(Path, EqualNamesInDifferentFoldersHashApart) {
  // The last name is the same throughout, so a hash of that alone would leave one value in the
  // set. Up to nine collisions in 1000 are tolerated.
  std::set<guint> hashes;
  for (int i = 0; i < 1000; ++i)
    hashes.insert(kestro_vfs_path_hash(vfs_path(glue::format("/%d/Makefile", i)).get()));
  EXPECT_GT(hashes.size(), 990U);
}

TEST_F(Path, BuffersMustHoldTheClosingZero) {
  const auto path = vfs_path("trash:///x/y");
  char buffer[16];
  glue::Error error;
  EXPECT_EQ(kestro_vfs_path_to_string(path.get(), buffer, 5, error.out()), 5);
  EXPECT_STREQ(buffer, "/x/y");
  EXPECT_EQ(kestro_vfs_path_to_string(path.get(), buffer, 4, error.out()), -1);
  EXPECT_STREQ(error.message(), "Path too long to fit into buffer");
  EXPECT_EQ(kestro_vfs_path_to_uri(path.get(), buffer, 13, error.out()), 13);
  EXPECT_EQ(kestro_vfs_path_to_uri(path.get(), buffer, 12, error.out()), -1);
  EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NAMETOOLONG));
}

TEST_F(Path, OnlyTheTrashTranslates) {
  // The "0-" prefix is dropped and the rest is looked up below the home trash's "files" folder.
  const auto local =
      _kestro_vfs_path_translate(vfs_path("trash:///0-a/b").get(), KESTRO_VFS_PATH_SCHEME_FILE, nullptr);
  ASSERT_TRUE(local);
  EXPECT_EQ(kestro_vfs_path_dup_string(local.get()), test::home(".local/share/Trash/files/a/b"));
  glue::Error error;
  EXPECT_FALSE(_kestro_vfs_path_translate(local.get(), KESTRO_VFS_PATH_SCHEME_TRASH, error.out()));
  EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_INVAL));
}

TEST_F(Path, UriListsSkipCommentsAndFailAsAWhole) {
  using namespace std::string_view_literals;
  // The view's length carries the text past the embedded zero byte, which a plain C string would
  // cut off. An entry ends at "\r" or the zero byte, so "junk" and "d" are dropped, and outer
  // spaces are trimmed.
  const auto paths =
      kestro_vfs_path_list_from_string("file:///a%20b\r\n# note\n\n  /b \n/\rjunk\n/c\0d"sv, nullptr);
  ASSERT_TRUE(paths);
  EXPECT_THAT(test::vfs_names(*paths), ElementsAre("/a b", "/b", "/", "/c"));
  EXPECT_EQ(kestro_vfs_path_list_to_string(*paths), "file:///a%20b\nfile:///b\nfile:///\nfile:///c");
  EXPECT_EQ(kestro_vfs_path_list_to_string({}), "");

  glue::Error error;
  // A comment needs its "#" in the first column. After the leading space is trimmed, " #b" is
  // taken for a URI, and this one bad entry discards the valid "/a" and "/c" too.
  EXPECT_FALSE(kestro_vfs_path_list_from_string("/a\n #b\n/c", error.out()));
  EXPECT_STREQ(error.message(), "The URI \"#b\" is invalid");
}

TEST(Library, RunsUntilTheLastShutdownAndStartsAgain) {
  test::write_file("notes.txt");
  // The inner instance ends before the checks, which the outer one must still be able to serve.
  // The second round starts the library again after its last user has gone.
  for (int round = 0; round < 2; ++round) {
    const test::RunningVfs outer;
    { const test::RunningVfs inner; }
    EXPECT_STREQ(kestro_vfs_mime_info_get_name(test::vfs_info("notes.txt")->mime_info.get()), "text/plain");
    EXPECT_TRUE(kestro_vfs_path_is_home(vfs_path(test::home()).get()));
  }
}

}  // namespace
