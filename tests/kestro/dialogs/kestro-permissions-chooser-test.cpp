/*
 * Drives the permissions page through its combo boxes and buttons, then compares what it shows
 * with the mode and group that stat() finds on disk. A change is applied asynchronously, and the
 * page's table is insensitive while that runs, so the tests wait for both the new mode and a
 * usable table. Several cases close the window while a box is open or a change is under way,
 * because the work and the page have separate lifetimes. The order of the group list is tested
 * without any widget.
 */
#include "kestro/dialogs/kestro-permissions-chooser.h"

#include <sys/stat.h>

#include "dialog-fixture.h"
#include "kestro-vfs/jobs/kestro-vfs-operations.h"
#include "kestro/dialogs/kestro-permissions-rules.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// A failed stat() is recorded as a test failure, and the zeroed struct then goes back, so callers
// compare against 0 and not against garbage.
struct stat status_of(const char* name) {
  struct stat status {};
  EXPECT_EQ(stat(name, &status), 0) << name;
  return status;
}

// The mask drops the file type but keeps the sticky, setuid and setgid bits, so a lost sticky bit
// shows up in a comparison.
mode_t mode_of(const char* name) {
  return status_of(name).st_mode & 07777;
}

class PermissionsChooser : public test::DialogTest {
 protected:
  // The order is that of the rows on the page. combo() counts back from kOthers, so a new row has
  // to go in at its place: kOwner becomes index 3 and kOthers index 0.
  enum Combo { kOwner, kGroupName, kGroup, kOthers };

  // The expected modes below are worked out from this start: the folder has 0700 and the file in
  // it 0600.
  PermissionsChooser() {
    test::write_file("folder/inner", "", 0600);
    chmod("folder", 0700);
  }

  void open(std::string_view name) { show_page(kestro_permissions_chooser_new(), name); }

  // A table lists its children newest first.
  GtkComboBox* combo(Combo which) const { return part<GtkComboBox>(GTK_TYPE_COMBO_BOX, kOthers - which); }

  // The combo with the group's name is left out, as its text is no kind of access.
  std::vector<std::string> access() const {
    return {test::chosen_text(combo(kOwner)), test::chosen_text(combo(kGroup)),
            test::chosen_text(combo(kOthers))};
  }

  // The mode on disk can be right before the page has caught up, hence the second condition. A
  // timeout gives false, so the caller's EXPECT reports it.
  bool comes_to_mode(const char* name, mode_t mode) const {
    const bool reached = test::run_until(
        [&] { return mode_of(name) == mode && gtk_widget_is_sensitive(part(GTK_TYPE_TABLE)); });
    test::settle();
    return reached;
  }

  void let_others_read(const std::function<void(GtkWidget*)>& reply) {
    answer(
        "Question", [this] { test::choose_text(combo(kOthers), "Read only"); }, reply);
  }
};

// The file's own group comes first and is not repeated when it is also a candidate. Ids from 100
// up follow, then those below. Within a block names sort without regard to case: art before Zoo,
// and adm (99) before wheel (10). An empty block brings no separator, which is the row without a
// name.
TEST(PermissionRules, GroupsComeInBlocks) {
  const auto arrange = [](const std::vector<KestroGroupRow>& candidates) {
    std::string names;
    for (const auto& row : kestro_permissions_arrange_groups({"own", 500}, candidates))
      names += (row.name.empty() ? "-" : row.name) + " ";
    return names;
  };
  EXPECT_EQ(arrange({{"wheel", 10}, {"Zoo", 100}, {"own", 500}, {"adm", 99}, {"art", 900}}),
            "own - art Zoo - adm wheel ");
  EXPECT_EQ(arrange({{"wheel", 10}}), "own - wheel ");
  EXPECT_EQ(arrange({{"own", 500}}), "own ");
}

TEST_F(PermissionsChooser, ShowsTheRealModeOfAFileThatWasOnlyListed) {
  chmod("folder/inner", 0640);
  // The reference is held so that the file object from the lazy listing still exists when the page
  // opens.
  const auto listed = kestro_file_get_for_info(
      kestro_vfs_list_directory_lazy(test::vfs_path("folder").get(), nullptr)->at(0).get());
  open("folder/inner");
  EXPECT_THAT(access(), ElementsAre("Read & Write", "Read only", "None"));
  EXPECT_THAT(text(), Not(HasSubstr("Program:")));

  // Write only is 2 for others, so 0640 becomes 0642. The window goes at once, which leaves no
  // table to wait for, so the mode alone is polled.
  test::choose_text(combo(kOthers), "Write only");
  gtk_widget_destroy(window.get());
  EXPECT_TRUE(test::run_until([] { return mode_of("folder/inner") == 0642; }))
      << "closing must not take it back";
}

TEST_F(PermissionsChooser, AFileThatCannotBeReadOffersNothing) {
  const auto listed = kestro_file_get_for_info(
      kestro_vfs_list_directory_lazy(test::vfs_path("folder").get(), nullptr)->at(0).get());
  // The file object outlives its file here, so there is no mode to show and nothing to change.
  unlink("folder/inner");
  open("folder/inner");
  EXPECT_THAT(access(), ElementsAre("", "", ""));
  EXPECT_FALSE(gtk_widget_is_sensitive(GTK_WIDGET(combo(kOwner))));
}

TEST_F(PermissionsChooser, AScriptCanBeMadeAProgram) {
  test::write_file("run.sh", "#!/bin/sh\n", 0644);
  open("run.sh");
  EXPECT_THAT(text(), HasSubstr("security risk"));
  test::press_button(window.get(), "Allow this file to run as a program");
  // All three execute bits are added: 0644 | 0111 is 0755.
  EXPECT_TRUE(comes_to_mode("run.sh", 0755));
}

TEST_F(PermissionsChooser, AFolderAsksWhetherToRecurseAndRemembers) {
  open("folder");
  let_others_read([](GtkWidget* box) { test::press_button(box, "Cancel"); });
  EXPECT_EQ(test::chosen_text(combo(kOthers)), "None");
  EXPECT_EQ(mode_of("folder"), 0700);

  let_others_read([](GtkWidget* box) { test::press_button(box, "Yes"); });
  // Read only on a folder needs the right to enter as well, so others get 4 + 1 = 5 there, while
  // the plain file inside gets just 4.
  EXPECT_TRUE(comes_to_mode("folder", 0705));
  EXPECT_EQ(mode_of("folder/inner"), 0604);
  EXPECT_THAT(text(), Not(HasSubstr("inconsistent")));

  // No limits the change to the folder, and the ticked box makes that the rule from now on. The
  // next choice is therefore made without an answer() around it, and the inner file keeps 0604
  // through both.
  answer(
      "Question", [this] { test::choose_text(combo(kOthers), "None"); },
      [](GtkWidget* box) {
        test::press_button(box, "Do not ask me again");
        test::press_button(box, "No");
      });
  EXPECT_TRUE(comes_to_mode("folder", 0700));
  test::choose_text(combo(kGroup), "Read & Write");
  EXPECT_TRUE(comes_to_mode("folder", 0770));
  EXPECT_EQ(mode_of("folder/inner"), 0604);
}

TEST_F(PermissionsChooser, ClosingItDuringTheQuestionChangesNothing) {
  open("folder");
  let_others_read([this](GtkWidget*) { gtk_widget_destroy(window.get()); });
  EXPECT_EQ(mode_of("folder"), 0700);
}

TEST_F(PermissionsChooser, RepairsAFolderThatReadersCannotEnter) {
  // Group has 4, reading without entering, and others have 1, entering without reading. The
  // correction gives the group 5 and others 0, and keeps the sticky bit: 01741 becomes 01750. It
  // does not touch the file inside.
  chmod("folder", 01741);
  open("folder");
  EXPECT_THAT(text(), HasSubstr("inconsistent"));
  answer(
      "", [this] { test::press_button(window.get(), "Correct folder permissions..."); },
      [](GtkWidget* box) { test::press_button(box, "Correct folder permissions"); });
  EXPECT_TRUE(comes_to_mode("folder", 01750));
  EXPECT_TRUE(test::run_until([this] { return text().find("Correct") == std::string::npos; }));
  EXPECT_EQ(mode_of("folder/inner"), 0600);
}

TEST_F(PermissionsChooser, OnlyTheOwnerMayChangeAFile) {
  // Root could change the file whoever owns it, so the test has to run as a plain user.
  test::drop_privileges();
  open("/usr");
  for (const Combo which : {kOwner, kGroupName, kGroup, kOthers})
    EXPECT_FALSE(gtk_widget_is_sensitive(GTK_WIDGET(combo(which))));
}

TEST_F(PermissionsChooser, AFailedRunIsReportedAndLeavesTheRealModeShown) {
  test::drop_privileges();
  // With 0300 the owner cannot list the folder, so a recursive run fails. Root would not be held
  // back by the mode, hence the drop of privileges before it.
  chmod("folder", 0300);
  g_object_set(preferences.get(), "misc-recursive-permissions", KESTRO_RECURSIVE_PERMISSIONS_ALWAYS, nullptr);
  open("folder");
  const auto change = [this] { test::choose_text(combo(kOthers), "Read only"); };
  answer("", change, [this](GtkWidget* box) {
    EXPECT_FALSE(gtk_widget_is_sensitive(part(GTK_TYPE_TABLE)));
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL);
  });
  EXPECT_TRUE(comes_to_mode("folder", 0300));
  EXPECT_EQ(test::chosen_text(combo(kOthers)), "None");

  // The window goes while the failure is still being reported; the test passes if nothing touches
  // the destroyed page afterwards.
  answer("", change, [this](GtkWidget*) { gtk_widget_destroy(window.get()); });
}

TEST_F(PermissionsChooser, ChangesTheGroup) {
  open("folder/inner");
  const auto groups = test::row_texts(gtk_combo_box_get_model(combo(kGroupName)));
  // A lone group has no separator either, so one row means there is nothing to change to.
  if (groups.size() == 1) GTEST_SKIP() << "this user has only one group";
  const gid_t before = status_of("folder/inner").st_gid;
  test::choose_text(combo(kGroupName), groups.back());
  // The file's own group is listed first, so the row that was last moves to index 0 once the
  // change has gone through.
  EXPECT_TRUE(test::run_until([&] { return gtk_combo_box_get_active(combo(kGroupName)) == 0; }));
  EXPECT_EQ(test::chosen_text(combo(kGroupName)), groups.back());
  EXPECT_NE(status_of("folder/inner").st_gid, before);
}

}  // namespace
