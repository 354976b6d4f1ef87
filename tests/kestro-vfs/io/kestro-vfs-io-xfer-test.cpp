/*
 * Copies and moves real files through the low-level transfer calls, then compares the folders with
 * what they should hold. The progress callback is the lever in the copy tests: by returning false
 * it stops a copy, and by truncating the source it changes the file while it is being read. Both
 * copy tests run once within a file system and once across two.
 */
#include "kestro-vfs/io/kestro-vfs-io-xfer.h"

#include "support/jobs.h"

namespace {

using namespace test;

// Within one file system the kernel copies; between two, the copy reads and writes.
class Xfer : public testing::Test {
 protected:
  OtherFileSystem other{"far"};
  // 9 << 20 is 9 MiB, large enough that the first progress report comes before the whole file is
  // copied. The check that reported stays below content.size() depends on that.
  const std::string content = std::string(9 << 20, 'x');
};

TEST_F(Xfer, StoppingMidwayLeavesTheTargetFolderAsItWas) {
  const std::string source = write_file("source", content);
  for (const std::string folder : {"near", "far"}) {
    write_tree(folder, {{"old", "old"}});
    for (const auto& [name, mode] :
         {std::pair{"/new", KESTRO_VFS_IO_XFER_MERGE}, {"/old", KESTRO_VFS_IO_XFER_REPLACE}}) {
      guint64 reported = 0;
      glue::Error error;
      const auto stop = [&](guint64 bytes) { return reported += bytes, false; };
      EXPECT_FALSE(kestro_vfs_io_xfer_copy_one(source, path(folder + name), stop, mode, error.out()));
      EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_INTR));
      EXPECT_LT(reported, content.size());
      // Comparing the whole folder also catches a half-written file left under another name, and
      // in replace mode shows that the old file survived.
      EXPECT_EQ(read_tree(folder), (Tree{{"old", "old"}}));
    }
  }
}

TEST_F(Xfer, ASourceMayShrinkMeanwhile) {
  for (const char* target : {"copy", "far/copy"}) {
    const std::string source = write_file("source", content);
    guint64 reported = 0;
    const auto shrink = [&](guint64 bytes) { return reported += bytes, truncate("source", 10) == 0; };
    EXPECT_TRUE(
        kestro_vfs_io_xfer_copy_one(source, path(target), shrink, KESTRO_VFS_IO_XFER_CREATE, nullptr));
    EXPECT_EQ(read_file(target).size(), reported);
  }
}

TEST(LocalMove, ANameWithoutAFolderReachesNothing) {
  write_tree("a", {{"a", "inner"}});
  const std::string here = glue::take_string(g_get_current_dir());
  // From here a lookup relative to the working directory would find "a", so the failure shows that
  // the bare name is not resolved that way.
  ASSERT_EQ(chdir(path().c_str()), 0);
  glue::Error error;
  EXPECT_FALSE(kestro_vfs_io_local_move_item("a", path("b"), false, error.out()));
  ASSERT_EQ(chdir(here.c_str()), 0);
  EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOENT)) << error.message();
  EXPECT_EQ(read_tree("a"), (Tree{{"a", "inner"}}));
  EXPECT_FALSE(exists("b"));
}

}  // namespace
