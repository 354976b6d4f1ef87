/*
 * Checks the records made for local files, both the full ones and the lazy ones that guess from a
 * folder entry. Files are laid out in the test's folder, read through
 * kestro_vfs_io_local_list_folder or an info call, and flattened by summary() into one line, so
 * that a single string comparison covers name, type, mode and flags. Further tests cover
 * launchers, whose shown name and icon depend on trust, and the listing file that can replace a
 * folder's real entries.
 */
#include "kestro-vfs/io/kestro-vfs-io-local.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "support/vfs.h"

namespace {

using test::vfs_info;
using testing::UnorderedElementsAre;

struct LocalInfo : test::VfsTest {
  // The fixture is constructed anew for each test, so the trust marks are set again before any
  // launcher is written.
  LocalInfo() { kestro_vfs_set_trust_marks(test::memory_trust_marks()); }
};

// Such as "a.sh application/x-shellscript 755 rwx": link, hidden, readable, writable, executable, lazy.
std::string summary(const glue::Ref<KestroVfsInfo>& info) {
  // The order here is the order of the letters in the text, so the expected strings below must
  // follow "lhrwx?".
  constexpr std::pair<KestroVfsFileFlags, char> kLetters[] = {
      {KESTRO_VFS_FILE_FLAGS_SYMLINK, 'l'},    {KESTRO_VFS_FILE_FLAGS_HIDDEN, 'h'},
      {KESTRO_VFS_FILE_FLAGS_READABLE, 'r'},   {KESTRO_VFS_FILE_FLAGS_WRITABLE, 'w'},
      {KESTRO_VFS_FILE_FLAGS_EXECUTABLE, 'x'}, {KESTRO_VFS_FILE_FLAGS_INCOMPLETE, '?'}};
  std::string text = glue::format("%s %s %o ", info->display_name,
                                  kestro_vfs_mime_info_get_name(info->mime_info.get()), info->mode);
  for (const auto& [flag, letter] : kLetters) {
    if (info->flags & flag) text += letter;
  }
  return text;
}

// The order of the entries is whatever the folder yields, so callers compare without regard to
// order.
std::vector<std::string> listing(std::string_view folder, bool lazy) {
  const auto infos = kestro_vfs_io_local_list_folder(test::vfs_path(folder).get(), nullptr, lazy).value();
  std::vector<std::string> summaries;
  for (const auto& info : infos) summaries.push_back(summary(info));
  return summaries;
}

// A dot in front or a tilde at the end hides an entry, but "old~.txt" and a lone "~" stay visible.
// A full record of a link describes its target and adds "l"; the dangling "~" is described as the
// link itself. Folders get no "x", although their mode has the bits.
TEST_F(LocalInfo, LazyRecordsGuessWhatFullOnesFindOut) {
  test::write_file("run.sh", "#!/bin/sh\n", 0755);
  test::write_file("plain.sh", "#!/bin/sh\n", 0444);
  test::write_file("old~.txt", "text", 0600);
  test::write_file("\xff.txt", "text");
  test::make_folder(".sub");
  test::make_link("link~", ".sub");
  test::make_link("~", "nowhere");
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  // The superuser could write to "plain.sh" despite its mode 0444, and its "r" would become "rw".
  test::drop_privileges();

  EXPECT_THAT(listing("", false),
              UnorderedElementsAre("run.sh application/x-shellscript 755 rwx",
                                   "plain.sh application/x-shellscript 444 r", "old~.txt text/plain 600 rw",
                                   "\uFFFD.txt text/plain 644 rw", ".sub inode/directory 755 hrw",
                                   "link~ inode/directory 755 lhrw", "~ inode/symlink 777 l",
                                   "pipe inode/fifo 644 rw"));
  // A lazy record does not look at permissions: "plain.sh" is really 444 but is given as 777 with
  // "rwx". A link is not followed either, so it has mode 0 and lacks the "l". Four of the eight
  // entries are named here, and the matcher lets the others be anything.
  EXPECT_THAT(
      listing("", true),
      testing::IsSupersetOf({"plain.sh application/x-shellscript 777 rwx?", ".sub inode/directory 777 hrw?",
                             "link~ inode/symlink 0 h?", "pipe inode/fifo 777 rw?"}));
}

TEST_F(LocalInfo, StatusIsNotCutTo32Bits) {
  // 5 << 30 is 5368709120, above the 4294967296 values that 32 bits can hold. Cut to 32 bits it
  // would read 1073741824.
  constexpr gint64 kBig = gint64{5} << 30;
  const std::string name = test::write_file("big");
  const timespec times[] = {{kBig, 0}, {kBig, 0}};
  // truncate extends the file without writing data, and it also changes the modification time. The
  // times are therefore set after it.
  ASSERT_EQ(truncate(name.c_str(), kBig), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
  const auto info = kestro_vfs_info_new_for_path_lazy(test::vfs_path(name).get(), nullptr);
  EXPECT_EQ(info->size, kBig);
  EXPECT_EQ(info->mtime, kBig);
}

TEST_F(LocalInfo, TheRootHasANameAndAMissingFileAnError) {
  // The root has no last name to show, so a fixed text and icon stand in.
  EXPECT_STREQ(vfs_info("/")->display_name, "File System");
  EXPECT_STREQ(vfs_info("/")->custom_icon, "gnome-dev-harddisk");
  glue::Error error;
  EXPECT_FALSE(kestro_vfs_info_new_for_path(test::vfs_path("missing").get(), error.out()));
  EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOENT));
  EXPECT_FALSE(kestro_vfs_io_local_list_folder(test::vfs_path("missing").get(), error.out(), true));
  EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOENT));
}

TEST_F(LocalInfo, TrustedLaunchersNameThemselvesUnlessTheyImitateADocument) {
  // The keys are written below a "[Desktop Entry]" line, and a null icon means that custom_icon
  // must be null. An icon name loses an image extension, as "pen.png" does, while the absolute
  // "/a.png" and the dotted "org.example.App" stay whole. A name with a slash, as in "c.desktop",
  // gives way to the file name. "e.desktop" may call itself "report.pdf" since it has neither Exec
  // nor URL and so nothing to start; with an Exec the same name is suspect, and in "f.desktop"
  // even trust does not change that.
  const struct {
    const char *file, *keys;
    bool trusted;
    const char *summary, *icon;
  } cases[] = {
      {"a.desktop", "Name=Text Editor\nExec=x\nIcon=pen.png", true,
       "Text Editor application/x-desktop 644 rwx", "pen"},
      {"b.desktop", "Name=B.desktop\nType=Link\nURL=x\nIcon=/a.png", true,
       "B.desktop application/x-desktop 644 rwx", "/a.png"},
      {"c.desktop", "Name=a/b\nExec=x\nIcon=org.example.App", true, "c.desktop application/x-desktop 644 rwx",
       "org.example.App"},
      // Until the user trusts it, a launcher is what its file name says, with the icon of every program.
      {"a0.desktop", "Name=Holiday photos\nExec=x\nIcon=image-x-generic", false,
       "a0.desktop application/x-desktop 644 rwx", "application-x-executable"},
      {"d.desktop", "Name=report.pdf\nExec=x\nIcon=pdf", false, "d.desktop x-kestro/suspected-malware 644 rw",
       nullptr},
      {"e.desktop", "Name=report.pdf\nIcon=", false, "report.pdf application/x-desktop 644 rw", nullptr},
      // Judged as they are seen: invisible characters go, compatibility forms fold, outer spaces go.
      {"f.desktop", "Name=Holiday photos.jpg\u200B\nExec=x\nIcon=photo.jpg", true,
       "f.desktop x-kestro/suspected-malware 644 rw", nullptr},
      {"g.desktop", "Name=Holiday photos\u2024jpg\nExec=x\nIcon=photo.jpg", false,
       "g.desktop x-kestro/suspected-malware 644 rw", nullptr},
      {"h.desktop", "Name=\u202Areport\uFF0Epdf\u00A0\nType=Link\nURL=x", true,
       "h.desktop x-kestro/suspected-malware 644 rw", nullptr},
      // Letters and full stops of other scripts that pass for Latin ones.
      {"i0.desktop", "Name=Holiday photos\uA4F8jpg\nExec=x", true,
       "i0.desktop x-kestro/suspected-malware 644 rw", nullptr},
      {"i1.desktop", "Name=Holiday photos\u0589jpg\nExec=x", true,
       "i1.desktop x-kestro/suspected-malware 644 rw", nullptr},
      {"i2.desktop", "Name=Holiday photos.j\u0440g\nExec=x", true,
       "i2.desktop x-kestro/suspected-malware 644 rw", nullptr},
      {"i3.desktop", "Name=\u0422\u0435\u043A\u0441\u0442 \u00B7 Notes\nExec=x", true,
       "\u0422\u0435\u043A\u0441\u0442 \u00B7 Notes application/x-desktop 644 rwx", nullptr},
      // A name that hides characters is never shown, even when it passes.
      {"j.desktop", "Name=Notes\u2066\u202Etxt.desktop\nExec=x\nIcon=pen", true,
       "j.desktop application/x-desktop 644 rwx", "pen"},
      // Content alone never makes a launcher.
      {".directory", "Name=Folder\nExec=x\nIcon=x", false, ".directory text/plain 644 hrw", nullptr},
  };
  for (const auto& row : cases) {
    const std::string filename =
        test::write_file(row.file, std::string("[Desktop Entry]\n") + row.keys + "\n");
    // Trust must be given before the record is made, because the name, icon and type are settled
    // when vfs_info reads the file.
    if (row.trusted) kestro_vfs_launcher_trust(kestro_vfs_launcher_read(filename, nullptr).value());
    const auto info = vfs_info(filename);
    EXPECT_EQ(summary(info), row.summary);
    EXPECT_STREQ(info->custom_icon, row.icon) << row.file;
  }
}

TEST_F(LocalInfo, AListingFileStandsInForTheEntries) {
  using namespace std::string_view_literals;
  test::write_file("real");
  // The lines become entries without any check that such files exist, and "real" is not listed. A
  // closing slash makes "b" a folder. Empty lines, dot names, names with a slash inside and the
  // one with a zero byte are dropped, the second "a.txt" is ignored, and the last line counts
  // without a line break.
  test::write_file("this-directory-raw-index",
                   "a.txt\n\nb/\n.\n../\n/\n../out\nx/y\nz\0z\na.txt\nlast.txt"sv);
  EXPECT_THAT(listing("", true), UnorderedElementsAre("a.txt text/plain 777 rw?", "b inode/directory 777 rw?",
                                                      "last.txt text/plain 777 rw?"));

  // Opening a FIFO for reading waits for a writer, so taking it for a listing file would hang
  // here. It has to be shown as an ordinary entry instead.
  ASSERT_EQ(mkfifo((test::make_folder("sub") + "/this-directory-raw-index").c_str(), 0644), 0);
  EXPECT_THAT(listing("sub", true), UnorderedElementsAre("this-directory-raw-index inode/fifo 777 rw?"));
}

// Only the user and the folder's owner can speak for a folder; a listing file of anybody else is a file.
TEST_F(LocalInfo, AListingFileCountsOnlyFromTheUserOrTheFoldersOwner) {
  constexpr uid_t kOwner = 4243;
  constexpr uid_t kStranger = 4242;
  // The columns are the folder, its owner, the listing file's owner, and whether the listing
  // counts. In the last two rows the listing belongs to neither the user nor the folder's owner,
  // whoever of them owns the folder.
  const std::tuple<const char*, uid_t, uid_t, bool> cases[] = {
      {"mine", getuid(), getuid(), true},
      {"owners", kOwner, kOwner, true},
      {"mine-with-a-strangers", getuid(), kStranger, false},
      {"shared-with-a-strangers", kOwner, kStranger, false},
  };
  for (const auto& [folder, folder_owner, listing_owner, counts] : cases) {
    test::write_file(std::string(folder) + "/real.txt");
    const std::string index =
        test::write_file(std::string(folder) + "/this-directory-raw-index", "ghost.txt\n");
    // Giving a file to another user normally takes the superuser. The ownership is what the case
    // is about, so the test stops if it cannot be set.
    ASSERT_EQ(lchown(index.c_str(), listing_owner, listing_owner), 0);
    ASSERT_EQ(lchown(test::path(folder).c_str(), folder_owner, folder_owner), 0);
    // Mode 01777 lets everybody create files in the folder, which is how a stranger's listing file
    // could get there.
    ASSERT_EQ(chmod(test::path(folder).c_str(), 01777), 0);
    // A listing that counts hides "real.txt" and shows the absent "ghost.txt". One that does not
    // is itself an entry, with the type a lazy record gives to a name without an extension.
    if (counts)
      EXPECT_THAT(listing(folder, true), UnorderedElementsAre("ghost.txt text/plain 777 rw?")) << folder;
    else
      EXPECT_THAT(listing(folder, true),
                  UnorderedElementsAre("real.txt text/plain 777 rw?",
                                       "this-directory-raw-index application/octet-stream 777 rw?"))
          << folder;
  }
}

}  // namespace
