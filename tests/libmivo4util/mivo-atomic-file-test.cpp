/*
 * Checks that replacing a file gives either the whole new content or leaves the old one untouched.
 * The tests act on real files in the current folder, through mivo_replace_file for a single step
 * and through MivoAtomicFile for open, write and commit. They then look at the content, the mode
 * and any files left beside the target.
 */
#include "libmivo4util/mivo-atomic-file.h"

#include <sys/stat.h>

#include <filesystem>

#include "support/support.h"

namespace fs = std::filesystem;
using testing::ElementsAre;

namespace {

TEST(AtomicFile, WritesThroughLinksAndKeepsTheMode) {
  test::write_file("real/file", "old", 0750);
  test::make_link("real/near", "file");
  test::make_link("far", "real/near");
  ASSERT_TRUE(mivo_replace_file("far", "new", nullptr));
  EXPECT_EQ(test::read_file("real/file"), "new");
  EXPECT_TRUE(fs::is_symlink("far") && fs::is_symlink("real/near"));
  EXPECT_EQ(fs::status("real/file").permissions(), fs::perms(0750));

  // 255 bytes is the usual limit for one name on Linux, so a temporary name made by adding a
  // suffix to this one would not fit.
  const std::string longest_name(255, 'n');
  EXPECT_TRUE(mivo_replace_file(longest_name, "new", nullptr));
}

TEST(AtomicFile, DoesNotFollowALinkPlantedAsTheTemporaryFile) {
  test::write_file("victim", "precious");
  // The link takes a temporary name built from this process's ID before the replacement starts.
  test::make_link(glue::format("file.%d.tmp", getpid()), "victim");
  ASSERT_TRUE(mivo_replace_file("file", "new", nullptr));
  EXPECT_EQ(test::read_file("victim"), "precious");
  EXPECT_EQ(test::read_file("file"), "new");
}

TEST(AtomicFile, ReplacesNothingAfterAnyFailure) {
  test::write_file("file", "old");
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  EXPECT_FALSE(mivo_replace_file("fifo", "new", nullptr));
  {
    MivoAtomicFile abandoned("file");
    ASSERT_TRUE(abandoned.open(nullptr) && abandoned.write("new", nullptr));
  }
  {
    MivoAtomicFile cut_short("file", MivoAtomicFile::Kind::kCache);
    ASSERT_TRUE(cut_short.open(nullptr));
    // The limit is half of the 1 MiB written below, so the write fails partway. The commit must
    // then fail too.
    test::limit_file_size(1 << 19);
    EXPECT_FALSE(cut_short.write(std::string(1 << 20, 'x'), nullptr));
    EXPECT_FALSE(cut_short.commit(nullptr));
  }
  EXPECT_EQ(test::read_file("file"), "old");
  EXPECT_THAT(test::list_folder("."), ElementsAre("fifo", "file"));
}

TEST(AtomicFile, AFailureThatShowsOnlyAtTheEndKeepsTheOldFile) {
  test::write_file("file", "old");
  const int descriptor = glue::Fd(dup(0)).get();  // the lowest free one, which the sibling will get
  MivoAtomicFile file("file");
  ASSERT_TRUE(file.open(nullptr) && file.write("new", nullptr));
  // With the descriptor closed behind the object's back, the earlier write has already reported
  // success and only the commit can fail.
  ASSERT_EQ(close(descriptor), 0);
  glue::Error error;
  EXPECT_FALSE(file.commit(error.out()));
  EXPECT_THAT(error.message(), testing::StartsWith("Unable to write to file file: "));
  EXPECT_EQ(test::read_file("file"), "old");
}

}  // namespace
