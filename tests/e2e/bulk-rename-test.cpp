/*
 * Drives the bulk renamer through key presses, from a folder window and from the command line, and
 * judges it by the files on disk. Each test writes the renamer's settings and the files before it
 * starts the program. Every file holds its own original name, so its content tells where it came
 * from after any renaming.
 */
#include "program.h"

namespace e2e {
namespace {

using testing::ElementsAre;

void start_with_renamer(const std::string& type_name) {
  test::write_file(test::home(".config/Kestro/renamerrc"),
                   "[Configuration]\nLastActiveRenamer=" + type_name + "\n");
}

TEST(BulkRename, NumberTheSelectionOfAWindow) {
  start_with_renamer("KestroSbrNumberRenamer");
  for (const char* name : {"beach.txt", "hills.txt"}) test::write_file(std::string("trip/") + name, name);
  Program program({"trip"});
  await_folder("trip");
  program.press("ctrl+a F2");
  await_window("Rename Multiple Files");
  program.press("alt+s");
  program.type("7");
  program.press("Return");
  // Waits for the second file of the selection; the listing further down then shows that both were
  // numbered, from 7 on, and that no old name is left.
  EXPECT_TRUE(comes_to_hold("trip/8. hills.txt", "hills.txt"));
  await_folder("trip");
  EXPECT_THAT(test::list_folder("trip"), ElementsAre("7. beach.txt", "8. hills.txt"));
}

TEST(BulkRename, FromTheCommandLineRevertAFailedRunThenSkipTheFile) {
  start_with_renamer("KestroSbrReplaceRenamer");
  // new-2 is there from the start, so renaming old-2 must collide, after old-1 has gone through
  // and before old-3 has its turn.
  for (const char* name : {"old-1", "old-2", "old-3", "new-2"}) test::write_file(name, name);
  Program program({"--bulk-rename", "old-1", "old-2", "old-3"});
  const char* title = "Bulk Rename - Rename Multiple Files";
  await_window(title);
  program.press("alt+s");
  program.type("old\t\tnew");

  program.press("alt+r");
  await_message();
  EXPECT_TRUE(test::exists("new-1"));
  // In the message this key reverts the run, so old-1 gets its name back. The second run below
  // meets the same collision but answers with Return, which skips old-2 and goes on to old-3.
  program.press("alt+r");
  await_window(title);
  EXPECT_TRUE(comes_to_hold("old-1", "old-1"));

  program.rest();
  program.press("alt+r");
  await_message();
  program.press("Return");
  EXPECT_TRUE(comes_to_hold("new-3", "old-3"));
  EXPECT_THAT(test::list_folder(""), ElementsAre("new-1", "new-2", "new-3", "old-2"));
  EXPECT_EQ(test::read_file("new-2"), "new-2");
  await_window(title);
}

TEST(BulkRename, NumberFilesThatBearTheNumbersInAnotherOrder) {
  test::write_file(test::home(".config/Kestro/renamerrc"),
                   "[Configuration]\nLastActiveRenamer=KestroSbrNumberRenamer\n"
                   "[KestroSbrNumberRenamer]\nStart=1\nText=\nTextMode=KESTRO_SBR_TEXT_MODE_NT\n");
  for (const char* name : {"1.txt", "2.txt", "3.txt", "4.txt"}) test::write_file(name, name);
  // Numbers follow the order of the arguments: 3.txt becomes 1.txt, 1.txt becomes 2.txt and 2.txt
  // becomes 3.txt, while 4.txt keeps its name. The first three form a ring in which each new name
  // is still taken by another file, so no order of direct renames would do.
  Program program({"--bulk-rename", "3.txt", "1.txt", "2.txt", "4.txt"});
  const char* title = "Bulk Rename - Rename Multiple Files";
  await_window(title);
  program.rest();
  program.press("alt+r");
  EXPECT_TRUE(comes_to_hold("1.txt", "3.txt"));
  EXPECT_TRUE(comes_to_hold("2.txt", "1.txt"));
  EXPECT_TRUE(comes_to_hold("3.txt", "2.txt"));
  EXPECT_THAT(test::list_folder(""), ElementsAre("1.txt", "2.txt", "3.txt", "4.txt"));
  await_window(title);
}

}  // namespace
}  // namespace e2e
