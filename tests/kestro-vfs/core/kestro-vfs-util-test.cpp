/*
 * Checks the text helpers for file names, sizes and URI escapes, and the function that rewrites
 * one key of a desktop file. The text helpers are fed tables of inputs and expected results. The
 * desktop file tests work on real files, since links, modes and failed writes are what matters
 * there. Their failure cases depend on order: files are made first, then privileges are dropped,
 * and the size limit is lifted before anything is checked.
 */
#include "kestro-vfs/core/kestro-vfs-util.h"

#include <pwd.h>
#include <sys/stat.h>

#include "support/support.h"

namespace {

TEST(Canonicalize, ResolvesDotsAndSlashesTextually) {
  // A closing slash survives, but a closing ".." takes its slash along, so "/a/b/.." is "/a".
  // Relative names keep the leading ".." they cannot resolve: in "../../a/../b" just the "a/.."
  // pair cancels out. A relative name may shrink to nothing, while an absolute one keeps its "/".
  const std::pair<const char*, const char*> cases[] = {
      {"/a//b/./c/../d/", "/a/b/d/"},
      {"/a/b/..", "/a"},
      {"/a/..", "/"},
      {"/.", "/"},
      {"//", "/"},
      {"/a/../../b", "/b"},
      {"/.../..a", "/.../..a"},
      {".//a", "a"},
      {"a/..", ""},
      {"../a", "../a"},
      {"../../a/../b", "../../b"},
  };
  for (const auto& [name, canonical] : cases)
    EXPECT_EQ(kestro_vfs_canonicalize_filename(name), canonical) << name;
}

TEST(ExpandFilename, KnowsHomeFolders) {
  const std::string home = g_get_home_dir();
  EXPECT_EQ(kestro_vfs_expand_filename("~", nullptr), home);
  EXPECT_EQ(kestro_vfs_expand_filename("~/a/", nullptr), home + "/a/");
  // A tilde counts at the very start of the name and is an ordinary character elsewhere.
  EXPECT_EQ(kestro_vfs_expand_filename("a/~", nullptr), "a/~");
  // getpwnam returns storage that later calls may overwrite, so the folder is copied into a string
  // at once.
  const std::string roots_home = getpwnam("root")->pw_dir;
  EXPECT_EQ(kestro_vfs_expand_filename("~root/a", nullptr), roots_home + "/a");

  glue::Error error;
  EXPECT_FALSE(kestro_vfs_expand_filename("~no-such-user/a", error.out()));
  EXPECT_STREQ(error.message(), "Unknown user \"no-such-user\"");
  EXPECT_FALSE(kestro_vfs_expand_filename("", error.out()));
  EXPECT_STREQ(error.message(), "Invalid path");
}

TEST(HumanizeSize, ChangesUnitJustAboveEachPower) {
  // The limit itself still belongs to the smaller unit: 1024 stays in bytes and 1025 becomes "1.0
  // kB". Above GB there is no further unit, so 5 << 40 is 5120.0 GB; that shift needs a 64-bit
  // operand.
  const std::pair<gint64, const char*> cases[] = {
      {0, "0 B"},
      {1024, "1024 B"},
      {1025, "1.0 kB"},
      {1 << 20, "1024.0 kB"},
      {(1 << 20) + 1, "1.0 MB"},
      {(1 << 30) + 1, "1.0 GB"},
      {gint64{5} << 40, "5120.0 GB"},
  };
  for (const auto& [size, text] : cases) EXPECT_EQ(kestro_vfs_humanize_size(size), text);
}

TEST(UnescapeUri, RefusesBadEscapes) {
  EXPECT_EQ(_kestro_vfs_unescape_uri_string("/a%20%c3%A9", "/", false, nullptr), "/a \xc3\xa9");
  // With the third argument true, an escaped ASCII character is refused even though "%41" is a
  // well-formed "A".
  EXPECT_FALSE(_kestro_vfs_unescape_uri_string("%41", "", true, nullptr));
  // In turn: a character from the forbidden set, two escapes cut short, a zero byte, and digits
  // that are not hexadecimal.
  for (const char* text : {"%2F", "a%0", "%", "%00", "%zz"}) {
    glue::Error error;
    EXPECT_FALSE(_kestro_vfs_unescape_uri_string(text, "/", false, error.out())) << text;
    EXPECT_STREQ(error.message(), "Invalidly escaped characters");
  }
}

TEST(DesktopFileSetValue, ChangesTheUsersLanguageThroughALinkAndKeepsTheRest) {
  // The language decides which key is rewritten: with "de" it is Name[de], while Name and Name[fr]
  // keep their values.
  g_setenv("LANGUAGE", "de", true);
  test::write_file("real", "# note\n\n[Desktop Entry]\nName=Old\nName[de]=Alt\nName[fr]=Vieux\n", 0750);
  const std::string link = test::make_link("a.desktop", "real");
  // The line break in the value must be stored as a backslash and an "n". Written raw, it would
  // start a new line and add an Exec key to the launcher.
  ASSERT_TRUE(_kestro_vfs_desktop_file_set_value(link, "Name", "Neu\nExec=evil", nullptr));
  EXPECT_EQ(test::read_file("real"),
            "# note\n\n[Desktop Entry]\nName=Old\nName[de]=Neu\\nExec=evil\nName[fr]=Vieux\n");
  struct stat status;
  ASSERT_EQ(stat("real", &status), 0);
  // The mode must survive the rewrite, and stat adds the file type bits, which the mask removes.
  EXPECT_EQ(status.st_mode & 0777, 0750U);
}

TEST(DesktopFileSetValue, LeavesTheFileAloneOnFailure) {
  const std::string content = "[Desktop Entry]\nName=Old\n";
  test::write_file("protected", content, 0444);
  test::write_file("full", content);
  test::write_file("other", "[Other]\n");
  // The superuser may write to a file of mode 0444, so the refusal below shows only for an
  // ordinary user. The files are made before that.
  test::drop_privileges();

  glue::Error error;
  EXPECT_FALSE(_kestro_vfs_desktop_file_set_value(test::path("other"), "Name", "New", error.out()));
  EXPECT_STREQ(error.message(), "Invalid desktop file");
  EXPECT_FALSE(_kestro_vfs_desktop_file_set_value(test::path("protected"), "Name", "New", error.out()));
  EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_ACCES));

  // Four bytes are too few for the new content, so writing fails midway. The result is kept in a
  // variable so that the limit is gone before the expectations run.
  test::limit_file_size(4);
  const bool written = _kestro_vfs_desktop_file_set_value(test::path("full"), "Name", "New", error.out());
  test::limit_file_size(-1);
  EXPECT_FALSE(written);
  EXPECT_EQ(test::read_file("full"), content);
  // No temporary file may remain beside the three originals.
  EXPECT_THAT(test::list_folder("."), testing::ElementsAre("full", "other", "protected"));
}

}  // namespace
