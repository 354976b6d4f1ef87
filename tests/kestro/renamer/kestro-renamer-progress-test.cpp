/*
 * Runs whole batches of renames through the progress widget on real files and compares the
 * folder's listing afterwards. A file is created with its first name as its content, so an entry
 * like "b2=b" tells which file ended up under which name. The answers to the dialogs are queued
 * before the run, in the order in which the questions will come, since the run is over by the time
 * the call returns. The cases go through failures, chains and circles of names, reverting,
 * cancelling and files that change while a question is open.
 */
#include "kestro/renamer/kestro-renamer-progress.h"

#include <numeric>
#include <random>

#include "kestro/views/kestro-component.h"
#include "kestro/views/kestro-standard-view.h"
#include "renamer-fixture.h"

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr int kSkip = GTK_RESPONSE_ACCEPT;
constexpr int kRevert = GTK_RESPONSE_REJECT;

class RenamerProgress : public RenamerTest {
 protected:
  // GTK keeps a reference to a toplevel of its own, so dropping the one held here would not close
  // the window.
  ~RenamerProgress() override { gtk_widget_destroy(window.get()); }

  void run(const std::vector<std::pair<std::string, std::string>>& renames) {
    KestroRenamerPairList pairs;
    for (const auto& [from, to] : renames) pairs.push_back({create({from}).front(), to});
    kestro_renamer_progress_run(progress, pairs);
  }

  KestroRenamerProgress* progress = KESTRO_RENAMER_PROGRESS(kestro_renamer_progress_new());
  // Declared after the widget because members are initialised in that order and this one needs it.
  glue::Ref<GtkWidget> window = glue::retain(test::show_in_window(GTK_WIDGET(progress), 200, 30));
};

TEST_F(RenamerProgress, NothingIsOverwrittenAndEachFailureAsksWhatFits) {
  create({"taken"});
  // The answers go to "a" (name taken), "c" (a slash in the name) and "e" (taken again). "b" and
  // "d" succeed in between, and the cancel at "e" keeps "f" from being tried.
  dialogs.expect(kSkip);
  dialogs.expect(kSkip);
  dialogs.expect(GTK_RESPONSE_CANCEL);
  run({{"a", "taken"}, {"b", "b2"}, {"c", "x/y"}, {"d", "d2"}, {"e", "taken"}, {"f", "f2"}});
  EXPECT_THAT(on_disk(), ElementsAre("a=a", "b2=b", "c=c", "d2=d", "e=e", "f=f", "taken=taken"));

  // A single file leaves nothing to skip to and nothing to revert, so the dialog offers just
  // Close. Its text is the fourth, as the list holds those of both runs.
  dialogs.expect(GTK_RESPONSE_CLOSE);
  run({{"a", "taken"}});
  EXPECT_THAT(
      dialogs.texts(),
      ElementsAre(AllOf(HasSubstr("File exists.\n\nDo you want to skip"), HasSubstr("Skip This File")),
                  AllOf(HasSubstr("Invalid file name.\n\nYou can either"), HasSubstr("Revert Changes")),
                  HasSubstr("Failed to rename \"e\" to \"taken\".\nFile exists.\n\nYou can either"),
                  HasSubstr("Failed to rename \"a\" to \"taken\".\nFile exists.\nClose")));
}

TEST_F(RenamerProgress, RevertingUnwindsChainsAndRestoresTheBytes) {
  create({"taken"});
  dialogs.expect(kRevert);
  // Reverting has to go backwards: "b" returns to "a" before "c" can return to "b". The byte \xe9
  // alone is not valid UTF-8, so that name can only come back from the raw bytes, not from a
  // displayed form. "y" is never reached.
  run({{"b", "c"}, {"a", "b"}, {"caf\xe9", "cafe"}, {"x", "taken"}, {"y", "z"}});
  EXPECT_THAT(on_disk(), ElementsAre("a=a", "b=b", "caf\xe9=caf\xe9", "taken=taken", "x=x", "y=y"));
}

TEST_F(RenamerProgress, FilesSwapAndShiftTheirNamesWithoutAQuestion) {
  // Numbering files that bear the numbers already, in another order: chains and circles of every length.
  constexpr int kCount = 300;
  std::vector<int> order(kCount);
  std::iota(order.begin(), order.end(), 1);
  std::shuffle(order.begin(), order.end(), std::mt19937(20));
  std::vector<std::pair<std::string, std::string>> renames;
  // The sources are 1 to 300 in shuffled order and the targets 1 to 300 in sequence, so each
  // target is also the name of a file in the run.
  for (int i = 0; i < kCount; ++i) renames.push_back({std::to_string(order[i]), std::to_string(i + 1)});
  renames.insert(renames.begin(), {{"a", "b"}, {"b", "c"}, {"c", "a"}, {"d", "e"}, {"e", "f"}});
  // The temporary name of one that stands aside holds its own, which leaves no room here.
  const std::string longest(255, 'l');
  // Both names have 255 bytes, the usual limit on Linux. A temporary name such as ".a.renaming" is
  // 10 longer than its own, which would make 265.
  const std::string other = longest.substr(1) + "m";
  renames.insert(renames.begin(), {{longest, other}, {other, longest}});
  run(renames);
  Names expected;
  for (const auto& [from, to] : renames) expected.push_back(to + "=" + from);
  EXPECT_THAT(on_disk(), testing::UnorderedElementsAreArray(expected));
}

TEST_F(RenamerProgress, RevertingAfterSwapsRestoresEveryNameAndLeavesNoTemporaryOne) {
  create({"taken"});
  dialogs.expect(kRevert);
  run({{"a", "b"}, {"b", "a"}, {"c", "d"}, {"d", "e"}, {"x", "taken"}});
  EXPECT_THAT(on_disk(), ElementsAre("a=a", "b=b", "c=c", "d=d", "taken=taken", "x=x"));

  dialogs.expect(GTK_RESPONSE_CANCEL, [](GtkWidget*) {});
  create({"q"});
  run({{"x", "y"}, {"y", "x"}, {"q", "taken"}});
  EXPECT_THAT(on_disk(), ElementsAre("a=a", "b=b", "c=c", "d=d", "q=q", "taken=taken", "x=y", "y=x"));

  // Cancelled while "e" stands aside for "f", which went meanwhile: "e" gets its name back.
  const KestroFileList pair = create({"e", "f"});
  // The first signal comes when "e" takes its temporary name. The check for "f" keeps the handler
  // from unlinking it again when "e" is renamed back.
  const auto parked = glue::connect(pair[0].get(), "renamed", [] {
    if (test::exists("f")) {
      ASSERT_EQ(unlink("f"), 0);
    }
  });
  dialogs.expect(GTK_RESPONSE_CANCEL);
  kestro_renamer_progress_run(progress, {{pair[0], "f"}, {pair[1], "e"}});
  EXPECT_THAT(on_disk(), ElementsAre("a=a", "b=b", "c=c", "d=d", "e=e", "q=q", "taken=taken", "x=y", "y=x"));
}

// Cancelled in the middle of a circle, after another file took the name of the one that stood aside.
TEST_F(RenamerProgress, AFileThatCannotHaveItsNameBackAfterACancelIsReported) {
  const KestroFileList list = create({"a", "b", "c"});
  // "a" stands aside first, then "c" takes its name and this handler cancels. "b" has not moved
  // yet, and "a" cannot return because "c" holds its name now.
  const auto cancelling =
      glue::connect(list[2].get(), "renamed", [&] { kestro_renamer_progress_cancel(progress); });
  dialogs.expect(GTK_RESPONSE_CLOSE);
  kestro_renamer_progress_run(progress, {{list[0], "b"}, {list[1], "c"}, {list[2], "a"}});
  EXPECT_THAT(on_disk(), ElementsAre(".a.renaming=a", "a=c", "b=b"));
  EXPECT_THAT(dialogs.texts(), ElementsAre(AllOf(HasSubstr("Failed to rename \".a.renaming\" to \"a\""),
                                                 HasSubstr("File exists."))));
}

TEST_F(RenamerProgress, RevertingOverwritesNothingAndAsksAgain) {
  // The newcomer appears while the first question is open, after "b" has become "b2". Undoing that
  // rename then finds "b" taken and asks again, and skipping it still lets "a2" go back to "a".
  dialogs.expect(kRevert, [](GtkWidget*) { test::write_file("b", "newcomer"); });
  dialogs.expect(kSkip);
  run({{"a", "a2"}, {"b", "b2"}, {"c", "a2"}});
  EXPECT_THAT(on_disk(), ElementsAre("a=a", "b=newcomer", "b2=b", "c=c"));
  EXPECT_THAT(dialogs.texts().back(), HasSubstr("Do you want to skip"));
}

TEST_F(RenamerProgress, AFileThatWentOrMovedDuringTheRunIsNotRenamed) {
  // The new "b" has the old name but is another file, so it must stay as it is. The nested run
  // creates "d" but must not rename it, as the outer run is still waiting for its answer.
  dialogs.expect(kSkip, [&](GtkWidget*) {
    kestro_file_destroy(file("b").get());
    test::write_file("b", "newcomer");
    EXPECT_TRUE(kestro_file_rename(file("c").get(), "moved", nullptr));
    run({{"d", "d2"}});  // no second run
  });
  dialogs.expect(kSkip);
  dialogs.expect(GTK_RESPONSE_CLOSE);
  create({"taken"});
  run({{"a", "taken"}, {"b", "b2"}, {"c", "c2"}});
  EXPECT_THAT(on_disk(), ElementsAre("a=a", "b=newcomer", "d=d", "moved=c", "taken=taken"));
}

// Reading it for each of them would make a run from a folder window quadratic.
TEST_F(RenamerProgress, AViewReadsItsSelectionOnceForManyRenamedFiles) {
  const KestroFileList list = create({"d/a", "d/b", "d/c"});
  GtkWidget* view = test::find_widgets(open_window("d"), KESTRO_TYPE_STANDARD_VIEW).at(0);
  kestro_component_set_selected_files(KESTRO_COMPONENT(view), list);
  int readings = 0;
  // Connected after the selection is set, so that only notifications caused by the renames are
  // counted.
  const auto counter = glue::connect(view, "notify::selected-files", [&] { ++readings; });
  for (const auto& one : list)
    ASSERT_TRUE(
        kestro_file_rename(one.get(), kestro_file_get_display_name(one.get()) + std::string("2"), nullptr));
  EXPECT_EQ(kestro_component_get_selected_files(KESTRO_COMPONENT(view)).size(), 3U);
  // The renamed files are still the ones selected, so there need not be a reading at all.
  EXPECT_LE(readings, 1);
}

}  // namespace
