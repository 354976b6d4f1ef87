#include "kestro-vfs/io/kestro-vfs-io-identity.h"

#include "support/vfs.h"

namespace {

using test::path;

TEST(Identity, ANameLiesWithinTheFoldersOnItsWayByAnyOfTheirNames) {
  test::write_file("a/b/f");
  test::write_file("ab/f");
  test::make_link("to-b", "a/b");
  test::make_link("to-f", "a/b/f");
  const struct {
    std::string name;
    std::string container;
    bool within;
  } cases[] = {
      {path("a/b/f"), path("a/b"), true},
      {path("a/b/f"), path("a"), true},
      {path("a/b/new/deeper"), path("a/b"), true},  // need not exist
      {path("a/b//f"), path("a"), true},
      {path("a/b/"), path("a/b"), true},  // as "a/b/." is
      {path("a/b/f/"), path("a/b"), true},
      {path("to-b/f"), path("a/b"), true},  // through a link on the way
      {path("to-b/missing/f"), path("a/b"), true},
      {path("to-b/f"), path("to-b"), true},  // the link itself is on the way
      {path("a/b/f"), path("to-b"), false},  // the link is not
      {path("ab/f"), path("a"), false},      // a name that merely starts alike
      {path("a/b/f"), path("a/b/f"), false},
      {path("a/b/x"), path("a/b/f"), false},  // a file holds nothing
      {path("a/b/f"), path("missing"), false},
      {path("a"), "/", false},
      {"f", path("a"), false},  // as a record of another program may give it
  };
  for (const auto& [name, container, within] : cases)
    EXPECT_EQ(kestro_vfs_io_lies_within(name, container), within) << name << " in " << container;
}

}  // namespace
