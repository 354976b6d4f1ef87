/*
 * Checks that changed keyboard shortcuts reach the accelerator map file without losing what else
 * is in it. The merge is first tried on plain strings; then a KestroAccelMapFile saves GTK's
 * global accelerator map to a real file, while edits from outside and a failing write come between
 * the saves.
 */
#include "kestro/app/kestro-accel-map-file.h"

#include <gdk/gdkkeysyms.h>
#include <sys/stat.h>

#include "support/vfs.h"

namespace {

std::string line(const char* path, const char* key, bool commented = false) {
  return glue::format("%s(gtk_accel_path \"%s\" \"%s\")\n", commented ? "; " : "", path, key);
}

TEST(AcceleratorMapMerge, ChangedPathsReplaceTheirLinesAndTheRestStays) {
  // Stands for the program's own map. A path is taken from it only if the changed set names it, so
  // b, which is at its default and commented out, stays out of the first results.
  const std::string ours =
      line("a", "<Control>a") + line("b", "", true) + line("c", "F3") + line("d\\\"q", "F4");
  // The changed set holds plain paths while the file text holds escaped ones: d"q has to find the
  // line written as d\"q. A changed path takes the place of its old line, two old lines become
  // one, and a path without a line is appended.
  const struct {
    std::string on_disk;
    glue::StringSet changed;
    std::string merged;
  } cases[] = {
      {"", {"a"}, line("a", "<Control>a")},
      {"; comment\n" + line("a", "F9") + line("x", "F1"),
       {"a", "c"},
       "; comment\n" + line("a", "<Control>a") + line("x", "F1") + line("c", "F3")},
      // Set back to what the action came with, it is commented out again.
      {line("b", "F2") + line("c", "F7", true), {"b", "c"}, line("b", "", true) + line("c", "F3")},
      {line("a", "F1") + line("a", "F2"), {"a"}, line("a", "<Control>a")},
      {line("d\\\"q", "F8"), {"d\"q"}, line("d\\\"q", "F4")},
      {"half a line (gtk_accel_path \"a",
       {"a"},
       "half a line (gtk_accel_path \"a\n" + line("a", "<Control>a")},
  };
  for (const auto& expected : cases)
    EXPECT_EQ(kestro_accel_map_merge(expected.on_disk, ours, expected.changed), expected.merged)
        << expected.on_disk;
}

class AcceleratorMap : public test::VfsTest {
 protected:
  const std::string file = test::home(".config/Kestro/accels.scm");
};

TEST_F(AcceleratorMap, OnlyAChangeIsWrittenIntoTheFileAsItIsNowAndAFailureWarns) {
  test::start_display();
  const std::string own = line("<Actions>/Test/own", "F2");
  test::write_file(file, own);
  KestroAccelMapFile map;
  for (const char* path : {"<Actions>/Test/b", "<Actions>/Test/c"}) gtk_accel_map_add_entry(path, 0, {});
  struct stat before;
  struct stat after;
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  map.save();
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  // Replacing the file by a new one would change its inode number.
  EXPECT_EQ(after.st_ino, before.st_ino) << "written with nothing changed";

  // The user adds a line while the program runs.
  const std::string by_hand = line("<Actions>/Test/c", "F6");
  test::write_file(file, own + by_hand);
  ASSERT_TRUE(gtk_accel_map_change_entry("<Actions>/Test/b", GDK_F5, GDK_CONTROL_MASK, TRUE));
  map.save();
  const std::string saved = own + by_hand + line("<Actions>/Test/b", "<Primary>F5");
  EXPECT_EQ(test::read_file(file), saved);

  ASSERT_TRUE(gtk_accel_map_change_entry("<Actions>/Test/b", GDK_F7, {}, TRUE));
  {
    const test::ExpectedLog warning("Failed to save the keyboard shortcuts to " + file);
    // The limit of 10 bytes is shorter than the merged text, so this save fails; -1 lifts it
    // again.
    test::limit_file_size(10);
    map.save();
    test::limit_file_size(-1);
  }
  EXPECT_EQ(test::read_file(file), saved);
  // The failed save must leave the change pending: without another edit, F7 is written now.
  map.save();
  EXPECT_EQ(test::read_file(file), own + by_hand + line("<Actions>/Test/b", "F7"));
}

}  // namespace
