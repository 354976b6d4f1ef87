#include "program.h"

namespace e2e {
namespace {

TEST(CustomActions, OneIsSetUpAndRunsFromTheContextMenuAfterARestart) {
  test::write_file("texts/$(touch hit).txt", "words");
  {
    const Program program({"texts"});
    await_folder("texts");
    program.press("alt+e u");
    const Window chooser = await_window("Custom Actions");
    program.click(chooser, chooser.area.width - 24, 70);
    await_window("Create Action");
    program.type("_Keep a copy\t\tcp \"%f\" copy");
    program.press("Return");
    await_window("Custom Actions");
    program.press("Escape");
    await_folder("texts");
  }
  const Program program({"texts"});
  await_folder("texts");
  program.press("ctrl+a Menu");
  program.press("k");
  EXPECT_TRUE(comes_to_hold("texts/copy", "words"));
  EXPECT_FALSE(test::exists("texts/hit"));
}

}  // namespace
}  // namespace e2e
