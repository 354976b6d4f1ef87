/*
 * Turns command templates and file lists into argument vectors, joined with bars for comparison,
 * then spawns a real shell to see which environment a child receives. The expansion tests share a
 * fixture helper that passes a fixed icon and name and returns "failed" when no vector comes back,
 * leaving the reason in the fixture's error.
 */
#include "kestro-vfs/system/kestro-vfs-exec.h"

#include "kestro-vfs/system/kestro-vfs-command-template.h"
#include "support/vfs.h"

namespace {

using Words = std::vector<std::string>;

class Exec : public test::VfsTest {
 protected:
  std::string build(const std::string& text, const Words& files, bool in_terminal = false) {
    const auto argv = kestro_vfs_exec_build_argv(text.c_str(), false, test::vfs_paths(files), "an icon",
                                                 "A Name", nullptr, in_terminal, error.out());
    return argv ? glue::join(*argv, "|") : "failed";
  }

  glue::Error error;
};

TEST_F(Exec, FieldCodesExpand) {
  const Words files{"/in/a b", "/c"};
  EXPECT_EQ(build("x %f %F", files), "x|/in/a b|/in/a b|/c");
  EXPECT_EQ(build("x %u %U", files), "x|file:///in/a%20b|file:///in/a%20b|file:///c");
  EXPECT_EQ(build("x %d %D %n %N", files), "x|/in|/in|/|a b|a b|c");
  // A bare name with a leading dash gets ./ so that a program cannot take it for an option; full
  // paths start with a slash and need nothing.
  EXPECT_EQ(build("x %n %N %f %u", {"/in/-v", "/--x"}), "x|./-v|./-v|./--x|/in/-v|file:///in/-v");
  EXPECT_EQ(build("x %i %c %k %z $HOME %%f 5%", files), "x|--icon|an icon|A Name|$HOME|%f|5%");
  EXPECT_EQ(build("x %f %U", {}), "x");
  // The root has no parent folder, so both codes vanish.
  EXPECT_EQ(build("x %d %D", {"/"}), "x");
  EXPECT_EQ(build(kestro_vfs_command_template_quote("/it's 5%f") + " %F", {"/c"}), "/it's 5%f|/c");
  EXPECT_EQ(build("x '%f", files), "failed");
  EXPECT_TRUE(error.matches(G_SHELL_ERROR, G_SHELL_ERROR_BAD_QUOTING));
}

TEST_F(Exec, TerminalGoesInFrontIfThereIsOne) {
  // The %f and the quote in this name must survive: the terminal's path is not itself a template.
  g_setenv("PATH", test::make_folder("odd %f's").c_str(), TRUE);
  EXPECT_EQ(build("x %f", {"/c"}, true), "x|/c");
  const std::string terminal = test::write_file("odd %f's/xterm", "", 0755);
  EXPECT_EQ(build("x %f", {"/c"}, true), terminal + "|-e|x|/c");
}

TEST_F(Exec, ChildGetsTheScreensDisplayAndNoStartupId) {
  test::start_display();
  GdkScreen* screen = gdk_screen_get_default();
  const Words environment{"DISPLAY=:999", "DESKTOP_STARTUP_ID=old", "KEPT=yes"};
  const Words argv{"/bin/sh", "-c", "echo $DISPLAY,$DESKTOP_STARTUP_ID,$KEPT > seen"};
  ASSERT_TRUE(kestro_vfs_exec_spawn_on_screen(screen, test::make_folder("in").c_str(), argv, &environment,
                                              G_SPAWN_DEFAULT, true, nullptr, error.out()));
  // The shell creates the file before echo fills it, so the final newline is awaited.
  ASSERT_TRUE(test::run_until([] { return test::read_file("in/seen").ends_with('\n'); }));
  EXPECT_EQ(test::read_file("in/seen"), glue::take_string(gdk_screen_make_display_name(screen)) + ",,yes\n");
}

}  // namespace
