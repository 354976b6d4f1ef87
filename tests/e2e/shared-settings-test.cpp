// Every window started from the desktop is a process of its own, and all of them share the user's settings.
#include <signal.h>
#include <sys/wait.h>

#include "program.h"

namespace e2e {
namespace {

using testing::AllOf;
using testing::HasSubstr;

// Programs that each show a folder of their own, "1", "2" and so on, with the window of each.
struct Windows {
  explicit Windows(int count) {
    for (int i = 1; i <= count; ++i) {
      const std::string name = std::to_string(i);
      test::make_folder(name);
      programs.push_back(std::make_unique<Program>(std::vector<std::string>{name}));
      shown.push_back(await_folder(name));
    }
  }

  void activate(size_t i) const { test::xdotool({"windowactivate", "--sync", shown[i].id}); }

  std::vector<std::unique_ptr<Program>> programs;
  std::vector<Window> shown;
};

TEST(SharedSettings, FiveWindowsThatChangeAPreferenceAtOnceKeepEveryChange) {
  const Windows five(5);
  // Stopped, each one sees its key and the others' writes only when all go on together.
  for (const auto& program : five.programs) kill(program->pid(), SIGSTOP);
  const char* const keys[] = {"ctrl+h", "ctrl+alt+d", "ctrl+t", "ctrl+plus"};
  for (size_t i = 0; i < std::size(keys); ++i) {
    five.activate(i);
    test::press_keys(keys[i]);
  }
  five.activate(4);
  test::xdotool({"getwindowfocus", "windowsize", "700", "430"});
  for (const auto& program : five.programs) kill(program->pid(), SIGCONT);

  const std::string rc = test::home(".config/Kestro/kestrorc");
  const auto holds_all = [&] {
    const std::string text = test::read_file(rc);
    return std::ranges::all_of(
        std::initializer_list<const char*>{
            "LastShowHidden=TRUE\n", "LastView=KestroDetailsView\n", "LastSidePane=KestroTreePane\n",
            "LastIconViewZoomLevel=KESTRO_ZOOM_LEVEL_LARGE\n", "LastWindowWidth=700\n"},
        [&](const char* line) { return text.find(line) != std::string::npos; });
  };
  EXPECT_TRUE(test::run_until(holds_all)) << test::read_file(rc);
  for (const auto& program : five.programs) program->rest();
  EXPECT_TRUE(holds_all()) << test::read_file(rc);
}

TEST(SharedSettings, FiveWindowsThatEachAddACustomActionKeepThemAll) {
  const Windows five(5);
  std::vector<Window> choosers;
  for (size_t i = 0; i < five.programs.size(); ++i) {
    five.activate(i);
    five.programs[i]->press("alt+e u");
    choosers.push_back(await_window("Custom Actions"));
  }
  for (size_t i = 0; i < five.programs.size(); ++i) {
    const Program& program = *five.programs[i];
    test::xdotool({"windowactivate", "--sync", choosers[i].id});
    program.click(choosers[i], choosers[i].area.width - 24, 70);
    await_window("Create Action");
    program.type(glue::format("Action %zu\t\ttrue", i + 1));
    program.press("Return");
    await_window("Custom Actions");
  }
  // The last save may still be on its way; a lost action never comes.
  std::string actions;
  EXPECT_TRUE(test::run_until([&] {
    actions = test::read_file(test::home(".config/Kestro/uca.xml"));
    return actions.find("<name>Action 5</name>") != std::string::npos;
  }));
  for (int i = 1; i <= 5; ++i) EXPECT_THAT(actions, HasSubstr(glue::format("<name>Action %d</name>", i)));
}

TEST(SharedSettings, WhatKilledProcessesLeftHalfWrittenIsRemovedAtStart) {
  // A process that has ended, and one that still runs and may be writing.
  const pid_t gone = test::spawn({"true"});
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const pid_t running = test::spawn({"sleep", "60"});
  const auto finally = glue::Finally([running] {
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
  });
  const std::pair<std::string, bool> kFiles[] = {
      {".gtk-bookmarks.%d.tmp", true},
      {".config/Kestro/kestrorc.%d.tmp", true},
      {".config/Kestro/accels.scm.%d.tmp", true},
      {".local/share/applications/defaults.list.%d.tmp", true},
      {".other.%d.tmp", false},
      {".config/Kestro/kestrorc.%d.tmp.old", false},
  };
  for (const auto& [name, ours] : kFiles)
    for (const pid_t process : {gone, running})
      test::write_file(test::home(glue::format(name.c_str(), process)), "half");

  const Program program;
  await_folder("work");
  for (const auto& [name, ours] : kFiles) {
    EXPECT_EQ(test::exists(test::home(glue::format(name.c_str(), gone))), !ours) << name;
    EXPECT_TRUE(test::exists(test::home(glue::format(name.c_str(), running)))) << name;
  }
}

}  // namespace
}  // namespace e2e
