// File work on trees that are deep, long-named or partly unreadable, through the window.
#include "program.h"
#include "support/jobs.h"

namespace e2e {
namespace {

using testing::ElementsAre;

// The window starts in "from", and the test runs as an ordinary user, who cannot override permissions.
class HostileTrees : public testing::Test {
 protected:
  const std::string trash_files = test::home(".local/share/Trash/files");

  void start() {
    test::make_folder("to");
    drop_privileges();
    program.emplace(std::vector<std::string>{"from"});
    await_folder("from");
  }

  void go_to(const char* folder) {
    program->go_to(test::path(folder));
    program->press("alt+Left alt+Right");
  }

  std::optional<Program> program;
};

TEST_F(HostileTrees, EmptyTrashRemovesADeepTreeAndAllButWhatResists) {
  test::write_deep_tree("from/deep");
  test::write_tree("from", {{"closed/f", ""}, {"plain", "p"}});
  start();
  program->press("ctrl+a Delete");
  ASSERT_TRUE(disappears("from/deep"));
  ASSERT_TRUE(disappears("from/plain"));
  chmod((trash_files + "/closed").c_str(), 0);

  program->press("alt+g r");
  await_folder("Trash");
  program->press("alt+f e");
  await_message();
  program->press("Return");
  // The closed folder is asked about; skipping it leaves it alone.
  await_message();
  program->press("Return");
  EXPECT_TRUE(disappears(trash_files + "/deep"));
  EXPECT_THAT(test::list_folder(trash_files), ElementsAre("closed"));
  await_folder("Trash");
}

TEST_F(HostileTrees, DeletingASelectionGoesPastTheItemThatResists) {
  test::write_tree("from", {{"a/f", ""}, {"closed/f", ""}, {"b", ""}});
  test::write_deep_tree("from/deep");
  start();
  chmod(test::path("from/closed").c_str(), 0);
  program->press("ctrl+a shift+Delete");
  await_message();
  program->press("Return");
  await_message();
  program->press("Return");
  EXPECT_TRUE(disappears("from/deep"));
  EXPECT_THAT(test::list_folder("from"), ElementsAre("closed"));
  await_folder("from");
}

TEST_F(HostileTrees, WhatCannotGoToTheTrashIsOfferedForDeletionAndNeverCopied) {
  test::make_folder("from/stuck");
  test::make_folder("from/kept");
  start();
  // Moving a folder elsewhere rewrites its "..", which this forbids.
  chmod(test::path("from/stuck").c_str(), 0555);
  chmod(test::path("from/kept").c_str(), 0555);
  program->press("ctrl+a Delete");
  await_message();
  program->press("Escape");
  await_folder("from");
  EXPECT_THAT(test::list_folder("from"), ElementsAre("kept", "stuck"));

  program->press("Home Delete");
  await_message();
  program->press("Return");
  EXPECT_TRUE(disappears("from/kept"));
  EXPECT_THAT(test::list_folder(trash_files), ElementsAre());
  await_folder("from");
}

// From another file system only a copy leads into the trash, so what could not be removed after it is
// refused first rather than left twice.
TEST_F(HostileTrees, WhatCannotLeaveAnotherFileSystemIsNeverCopiedToTheTrash) {
  const test::OtherFileSystem other("from/far");
  test::write_file("from/far/stuck/f", "kept");
  start();
  chmod(test::path("from/far/stuck").c_str(), 0555);
  go_to("from/far");
  program->press("ctrl+a Delete");
  await_message();
  program->press("Escape");
  await_folder("far");
  EXPECT_EQ(test::read_file("from/far/stuck/f"), "kept");
  EXPECT_THAT(test::list_folder(trash_files), ElementsAre());
}

TEST_F(HostileTrees, ALongNameGoesToTheTrashAndComesBackWhole) {
  const std::string name = std::string(251, 'n') + ".txt";
  test::write_file("from/" + name, "long");
  start();
  program->press("ctrl+a Delete");
  ASSERT_TRUE(disappears("from/" + name));
  program->press("alt+g r");
  await_folder("Trash");
  program->press("ctrl+a alt+e r");
  EXPECT_TRUE(comes_to_hold("from/" + name, "long"));
}

TEST_F(HostileTrees, APasteCopiesAllButTheUnreadableFolderItNames) {
  test::write_tree("from/tree", {{"ok", "1"}, {"shut/f", "2"}, {"sub/g", "3"}});
  start();
  chmod(test::path("from/tree/shut").c_str(), 0);
  program->press("ctrl+a ctrl+c");
  go_to("to");
  program->press("ctrl+v");
  await_message();
  program->press("Return");
  EXPECT_TRUE(comes_to_hold("to/tree/sub/g", "3"));
  EXPECT_TRUE(comes_to_hold("to/tree/ok", "1"));
  await_folder("to");
}

}  // namespace
}  // namespace e2e
