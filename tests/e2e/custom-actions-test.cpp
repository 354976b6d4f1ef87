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

// Shells disagree on where $'...' ends, so no file name can be quoted safely after it: such an action is
// refused, and a name that is a command line runs nothing.
TEST(CustomActions, OneWhoseQuotingTheShellMayReadOtherwiseIsRefused) {
  test::write_file("texts/\ntouch ran\n", "words");
  test::write_file(test::home(".config/Kestro/uca.xml"),
                   "<?xml encoding=\"UTF-8\" version=\"1.0\"?>\n<actions><action><name>_Quote probe</name>"
                   "<command>printf %%s $'it\\'s' %f</command><patterns>*</patterns><text-files/></action>"
                   "</actions>\n");
  const Program program({"texts"});
  await_folder("texts");
  program.press("ctrl+a Menu");
  program.press("q");
  await_message();
  program.press("Return");
  await_folder("texts");
  EXPECT_FALSE(test::exists("texts/ran"));
}

}  // namespace
}  // namespace e2e
