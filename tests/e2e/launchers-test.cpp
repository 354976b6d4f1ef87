// Launchers that others wrote: unpacked from an archive, left in a shared folder, rewritten meanwhile.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "program.h"

namespace e2e {
namespace {

using testing::ElementsAre;

// A launcher that runs a recorder of that name, and says that it shows pictures.
std::string write_disguised_launcher(const std::string& name, const std::string& runs, mode_t mode) {
  return test::write_file(
      name,
      "[Desktop Entry]\nType=Application\nName=Holiday photos\nIcon=image-x-generic\nExec=" +
          test::quote(test::write_recorder(test::home(".bin/" + runs))) + "\n",
      mode);
}

// Selects the file whose name starts so, runs it, and expects the question.
void expect_question(const Program& program, const std::string& name) {
  await_folder("got");
  program.type(name);
  program.press("Return");
  await_message();
}

// Refuses the launcher whose name starts so, then trusts it: it runs, and from then on without a question.
void refuse_then_trust(const Program& program, const std::string& name) {
  expect_question(program, name);
  program.press("Escape");
  await_folder("got");
  EXPECT_FALSE(test::exists(test::home(".launches")));

  program.press("Return");
  await_message();
  program.press("alt+t");
  EXPECT_THAT(test::await_launches(1), ElementsAre("payload"));
  await_folder("got");
  program.press("Return");
  EXPECT_EQ(test::await_launches(2).back(), "payload") << "trusted, it runs without a question";
}

TEST(Launchers, TheExecuteBitOfAnUnpackedLauncherIsNoTrust) {
  const auto picture = glue::adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 64, 48));
  gdk_pixbuf_fill(picture.get(), 0x336699ff);
  test::make_folder("got");
  ASSERT_TRUE(gdk_pixbuf_save(picture.get(), "got/IMG_0001.jpg", "jpeg", nullptr, nullptr));
  write_disguised_launcher("got/photos.desktop", "payload", 0755);
  write_preferences({"LastSidePane=void", "LastView=KestroDetailsView"});
  Program program({"got"});
  refuse_then_trust(program, "photos");

  // Its owner rewrites it: the mark was given to what it said before.
  write_disguised_launcher("got/photos.desktop", "rewritten", 0755);
  program.press("Return");
  await_message();
  program.press("Escape");
  await_folder("got");
  EXPECT_EQ(test::await_launches(2).size(), 2u);
}

TEST(Launchers, AnotherUsersLauncherInASharedFolderAsksFirst) {
  write_disguised_launcher("got/theirs.desktop", "payload", 0755);
  write_preferences({"LastSidePane=void", "LastView=KestroDetailsView"});
  test::drop_privileges({"got/theirs.desktop"});
  Program program({"got"});
  refuse_then_trust(program, "theirs");  // which changes nothing of theirs
}

// A question other than the one that was shown.
Window await_another_message(const Window& before) {
  EXPECT_TRUE(test::run_until([&] {
    return std::ranges::any_of(windows(), [&](const Window& window) {
      return window.id != before.id && window.type == GDK_WINDOW_TYPE_HINT_DIALOG &&
             window.title.starts_with("Ostranel - ");
    });
  }));
  return await_message();
}

// Its owner rewrites the launcher while the question shows what it ran before.
TEST(Launchers, WhatRunsIsWhatTheQuestionShowed) {
  const std::pair<const char*, const char*> answers[] = {{"anyway", "alt+l"}, {"marked", "alt+m"}};
  for (const auto& [name, keys] : answers)
    write_disguised_launcher(std::string("got/") + name + ".desktop", "shown", 0644);
  write_preferences({"LastSidePane=void", "LastView=KestroDetailsView"});
  Program program({"got"});
  for (const auto& [name, keys] : answers) {
    SCOPED_TRACE(keys);
    const std::string file_name = std::string("got/") + name + ".desktop";
    expect_question(program, name);
    const Window shown = await_message();
    write_disguised_launcher(file_name, "swapped", 0644);
    program.press(keys);
    await_another_message(shown);
    EXPECT_FALSE(test::exists(test::home(".launches")));
    program.press(keys);
    EXPECT_THAT(test::await_launches(1), ElementsAre("swapped")) << "it was shown the second time";
    ASSERT_EQ(unlink(test::home(".launches").c_str()), 0);
  }
}

}  // namespace
}  // namespace e2e
