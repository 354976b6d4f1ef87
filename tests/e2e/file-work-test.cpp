#include "program.h"
#include "support/hostile-names.h"
#include "support/jobs.h"

namespace e2e {
namespace {

using testing::ElementsAre;

// The window starts in "from", which holds one file; "to" is empty.
class FileWork : public testing::Test {
 protected:
  FileWork() {
    test::write_file("from/notes.memo", "words");
    test::make_folder("to");
    test::install_applications({{"memo", {"editor"}}});
    program.emplace(std::vector<std::string>{"from"});
    await_folder("from");
  }

  // Leaves the focus in the view.
  void go_to(const char* folder) {
    program->go_to(test::path(folder));
    program->press("alt+Left alt+Right");
  }

  void go_to_trash() {
    program->press("alt+g r");
    await_folder("Trash");
  }

  std::optional<Program> program;
};

TEST_F(FileWork, BrowseBackAndForthAndOpenAFile) {
  program->press("alt+Up");
  await_folder("work");
  program->press("Home Return");
  await_folder("from");
  program->press("alt+Left");
  await_folder("work");
  program->press("alt+Right");
  await_folder("from");
  program->press("ctrl+a Return");
  EXPECT_THAT(test::await_launches(1), ElementsAre("editor notes.memo"));
  program->press("alt+Home");
  await_folder("home");
}

TEST_F(FileWork, TypeALocationThatCompletesItself) {
  program->press("ctrl+l");
  program->type(test::path("t"));
  program->press("Return");
  await_folder("to");
  program->press("ctrl+l");
  program->type(test::path("fr"));
  program->press("Tab");
  program->type("notes.memo");
  program->press("Return");
  EXPECT_THAT(test::await_launches(1), ElementsAre("editor notes.memo"));
}

TEST_F(FileWork, CopyThenMoveOverTheCopy) {
  program->press("ctrl+a ctrl+c");
  go_to("to");
  program->press("ctrl+v");
  ASSERT_TRUE(comes_to_hold("to/notes.memo", "words"));

  test::write_file("from/notes.memo", "better words");
  go_to("from");
  program->press("ctrl+a ctrl+x");
  go_to("to");
  program->press("ctrl+v");
  await_window("Confirm to replace files");
  program->press("alt+r");
  EXPECT_TRUE(comes_to_hold("to/notes.memo", "better words"));
  EXPECT_TRUE(disappears("from/notes.memo"));
  await_folder("to");
}

// Another program offers two files of one name as cut, one of them twice; the second meets what the first
// became, and the third is the first again.
TEST_F(FileWork, APasteNeverReplacesWhatItBroughtItself) {
  test::write_file("a/x", "a");
  test::write_file("b/x", "b");
  std::string cut = "cut";
  for (const char* name : {"a/x", "b/x", "a/x"}) cut += "\n" + test::uri(test::path(name));
  test::spawn({"xclip", "-selection", "clipboard", "-t", "x-special/gnome-copied-files",
               test::write_file("offer", cut)});
  go_to("to");
  program->press("ctrl+v");
  await_message();
  program->press("Return");
  EXPECT_TRUE(disappears("a/x"));
  EXPECT_TRUE(comes_to_hold("to/x", "a"));
  await_folder("to");
  EXPECT_EQ(test::read_file("b/x"), "b");
}

// Names are bytes: this one is not UTF-8, and the new names keep its bytes.
TEST_F(FileWork, DuplicatesAndLinksOfANameThatIsNotText) {
  const std::string name = "caf\xe9";
  test::write_file("to/" + name, "beans");
  go_to("to");
  program->press("ctrl+a ctrl+c alt+e p p Return");  // "p" goes to Paste first
  EXPECT_TRUE(comes_to_hold("to/copy of " + name, "beans"));
  program->press("ctrl+v");
  EXPECT_TRUE(comes_to_hold("to/another copy of " + name, "beans"));
  program->press("alt+e k");
  EXPECT_TRUE(comes_to_hold("to/link to another copy of " + name, "beans"));
  await_folder("to");
}

// All at once: cut, pasted on another file system, trashed from there and restored. The longest names have
// no room for the trash's records.
TEST_F(FileWork, HostileNamesComeThroughWhole) {
  const test::OtherFileSystem other("far");
  program.emplace(std::vector<std::string>{"from"});  // inside the other file system's mount
  test::Tree tree{{"notes.memo", "words"}};
  for (const std::string& name : test::hostile_names())
    if (name.size() < 200) tree[name] = name;
  test::write_tree("from", tree);
  const auto holds = [&](const char* folder) {
    return test::run_until([&] { return test::read_tree(folder) == tree; });
  };

  program->press("ctrl+h F5 ctrl+a ctrl+x");  // "..." and "x~" are hidden files
  go_to("far");
  program->press("ctrl+v");
  EXPECT_TRUE(holds("far"));
  EXPECT_TRUE(test::run_until([] { return test::list_folder("from").empty(); }));
  await_folder("far");

  program->press("ctrl+a Delete");
  EXPECT_TRUE(test::run_until([] { return test::list_folder("far").empty(); }));
  await_folder("far");
  go_to_trash();
  program->press("F5 ctrl+a alt+e r");
  EXPECT_TRUE(holds("far"));
  EXPECT_THAT(test::list_folder(test::home(".local/share/Trash/files")), ElementsAre());
}

TEST_F(FileWork, TrashAndRestore) {
  program->press("ctrl+a Delete");
  ASSERT_TRUE(disappears("from/notes.memo"));
  go_to_trash();
  program->press("ctrl+a alt+e r");
  EXPECT_TRUE(comes_to_hold("from/notes.memo", "words"));
}

// Another program removes the folder that a move is filling while a file is on its way into it: the file
// stays where it was, and the user is told.
TEST_F(FileWork, AMoveKeepsWhatAnotherProgramRemovedOnArrival) {
  const test::OtherFileSystem other("far");
  const std::string content(300'000, 'c');
  test::write_file("from/d/big", content);
  ASSERT_EQ(unlink(test::path("from/notes.memo").c_str()), 0);
  program.emplace(std::vector<std::string>{"from"});  // inside the mount
  await_folder("from");
  test::FirstRead removal("from/d/big", [] { test::run({"rm", "-rf", test::path("far/d")}); });
  if (!removal.holds()) GTEST_SKIP() << "watching reads is not allowed";

  program->press("ctrl+a ctrl+x");
  go_to("far");
  program->press("ctrl+v");
  await_message();
  EXPECT_TRUE(removal.happened());
  program->press("Escape");
  await_folder("far");
  EXPECT_TRUE(test::read_file("from/d/big") == content);
}

// A record of the trash that another program wrote by hand cannot send its item into the trash itself.
TEST_F(FileWork, ARestoreIntoTheTrashFolderIsRefused) {
  const std::string trash = test::home(".local/share/Trash");
  test::write_file(trash + "/files/a", "trashed");
  test::write_file(trash + "/info/a.trashinfo", "[Trash Info]\nPath=" + trash + "/info/a.trashinfo\n");
  go_to_trash();
  program->press("ctrl+a alt+e r");
  await_message();
  program->press("Return");
  await_folder("Trash");
  EXPECT_EQ(test::read_file(trash + "/files/a"), "trashed");
  EXPECT_EQ(test::read_file(trash + "/info/a.trashinfo"),
            "[Trash Info]\nPath=" + trash + "/info/a.trashinfo\n");
}

// A file system mounted on a folder does not go to the trash: the program refuses before copying anything.
TEST_F(FileWork, AMountPointIsNeverEmptiedIntoTheTrash) {
  const test::OtherFileSystem volume("from/volume");
  if (!volume.is_small()) GTEST_SKIP() << "mounting is not allowed";
  test::write_tree("from/volume", {{"data", "precious"}, {"sub/more", "kept"}});
  program.emplace(std::vector<std::string>{"from"});  // inside the mount
  await_folder("from");

  program->press("ctrl+a Delete");
  ASSERT_TRUE(disappears("from/notes.memo"));
  await_message();
  program->press("Return");
  await_folder("from");
  EXPECT_EQ(test::read_tree("from/volume"), (test::Tree{{"data", "precious"}, {"sub/more", "kept"}}));
  EXPECT_THAT(test::list_folder(test::home(".local/share/Trash/files")), ElementsAre("notes.memo"));
}

TEST_F(FileWork, DeleteForGoodOnlyAfterAYes) {
  program->press("ctrl+a shift+Delete");
  await_message();
  program->press("Escape");
  await_folder("from");
  EXPECT_TRUE(test::exists("from/notes.memo"));

  program->press("shift+Delete");
  await_message();
  program->press("Return");
  EXPECT_TRUE(disappears("from/notes.memo"));
  EXPECT_THAT(test::list_folder(test::home(".local/share/Trash/files")), ElementsAre());
  await_folder("from");
}

TEST_F(FileWork, CreateAFolderAndRenameIt) {
  program->press("ctrl+shift+n");
  await_window("Create New Folder");
  program->type("draft");
  program->press("Return");
  ASSERT_TRUE(appears("from/draft"));
  await_folder("from");

  program->press("Home F2");
  await_window("Rename \"draft\"");
  program->press("ctrl+a");
  program->type("final");
  program->press("Return");
  EXPECT_TRUE(appears("from/final"));
  await_folder("from");
}

TEST_F(FileWork, ABookmarkOutlivesTheProgram) {
  program->press("ctrl+d");
  EXPECT_TRUE(comes_to_hold(test::home(".gtk-bookmarks"), test::uri(test::path("from")) + "\n"));
  program.emplace(std::vector<std::string>{"to"});
  await_folder("to");
  program->press("ctrl+1");
  await_folder("from");
}

}  // namespace
}  // namespace e2e
