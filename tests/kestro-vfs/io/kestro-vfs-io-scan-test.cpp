/*
 * Checks which paths a folder scan yields and which errors end it. Each test builds a small tree
 * and passes its top to scan(), which folds the outcome into a list of names or a single error
 * message, so that both are compared the same way. A separate test covers the check for an empty
 * folder.
 */
#include "kestro-vfs/io/kestro-vfs-io-scan.h"

#include <sys/stat.h>

#include "kestro-vfs/io/kestro-vfs-os.h"
#include "support/vfs.h"

namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;
using Scan = test::VfsTest;

// The names found, or else the error's message.
std::vector<std::string> scan(const char* folder, KestroVfsIoScanFlags flags = KESTRO_VFS_IO_SCAN_RECURSIVE,
                              bool cancel = false) {
  // The flag is set before the scan starts, so a cancelled scan ends with EINTR at once or at its
  // first look. It is passed by address and must outlive the call.
  const std::atomic<bool> cancelled = cancel;
  glue::Error error;
  const auto paths = kestro_vfs_io_scan_folder(test::vfs_path(folder).get(), &cancelled, flags, error.out());
  return paths ? test::vfs_names(*paths) : std::vector<std::string>{error.message()};
}

TEST_F(Scan, ContentsComeBeforeTheirFolder) {
  test::write_file("top/a/b/c");
  // This order lets a caller delete the results one by one, since a folder comes after all it
  // holds. The scanned folder itself is not in the list.
  EXPECT_THAT(scan("top"), ElementsAre("top/a/b/c", "top/a/b", "top/a"));
  EXPECT_THAT(scan("top", KESTRO_VFS_IO_SCAN_NONE), ElementsAre("top/a"));
  EXPECT_THAT(scan("top", KESTRO_VFS_IO_SCAN_RECURSIVE, true), ElementsAre(g_strerror(EINTR)));
}

TEST_F(Scan, NeverBelievesAListingFile) {
  // kestro_vfs_io_local_list_folder would report "ghost" and hide "real" here. The scan must
  // report what is on disk, including the listing file.
  test::write_file("top/this-directory-raw-index", "ghost\n");
  test::write_file("top/real");
  EXPECT_THAT(scan("top", KESTRO_VFS_IO_SCAN_NONE),
              UnorderedElementsAre("top/real", "top/this-directory-raw-index"));
}

TEST_F(Scan, EntersLinksOnlyWhenAsked) {
  test::write_file("outside/file");
  test::make_link("top/link", "../outside");
  // A link to itself cannot be resolved, so even a scan that follows links reports it as a plain
  // entry.
  test::make_link("top/loop", "loop");
  EXPECT_THAT(scan("top"), UnorderedElementsAre("top/link", "top/loop"));
  EXPECT_THAT(scan("top", KESTRO_VFS_IO_SCAN_RECURSIVE | KESTRO_VFS_IO_SCAN_FOLLOW_LINKS),
              UnorderedElementsAre("top/link/file", "top/link", "top/loop"));
  // With the default flags a link is not accepted as the top either, whether it leads to a folder
  // or nowhere.
  for (const char* link : {"top/link", "top/loop"}) EXPECT_THAT(scan(link), ElementsAre(g_strerror(ENOTDIR)));
}

TEST_F(Scan, PassesByClosedSubfoldersButFailsOnAClosedTop) {
  test::write_file("top/unreadable/file");
  test::write_file("top/unsearchable/file");
  test::drop_privileges();
  // Mode 0 prevents reading the names. Mode 0600 allows that but not reaching the entries. Below
  // the top both folders are reported without their contents; as the top, the second ends the scan
  // with EACCES.
  chmod("top/unreadable", 0);
  chmod("top/unsearchable", 0600);
  EXPECT_THAT(scan("top"), UnorderedElementsAre("top/unreadable", "top/unsearchable"));
  EXPECT_THAT(scan("top/unsearchable"), ElementsAre(g_strerror(EACCES)));
}

TEST(FolderIsEmpty, AnyEntryCounts) {
  // A missing folder counts as empty.
  EXPECT_TRUE(kestro_vfs_os_folder_is_empty(test::path("missing")));
  EXPECT_TRUE(kestro_vfs_os_folder_is_empty(test::path()));
  // "..." is an ordinary name, unlike "." and "..", so skipping everything that starts with dots
  // would miss it.
  test::write_file("...");
  EXPECT_FALSE(kestro_vfs_os_folder_is_empty(test::path()));
}

}  // namespace
