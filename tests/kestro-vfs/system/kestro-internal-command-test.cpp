/*
 * Checks how the first word of a command line is sorted into a built-in command, a helper program
 * or a path, and how each kind is run. The fixture installs scripts that write their own name and
 * arguments to a file, so the tests can read back what was really started.
 */
#include "kestro-vfs/system/kestro-internal-command.h"

#include <sys/resource.h>

#include "support/support.h"

namespace {

// An installation in an awkward folder, whose executable and helper program write down how they were run.
class InternalCommand : public testing::Test {
  void SetUp() override {
    // The quote and the $( ) break any command line into which this folder is pasted unquoted.
    const std::string prefix = test::path("it's $(here)");
    for (const char* program : {"/bin/Ostranel", "/lib/rpm/tool"})
      test::write_file(prefix + program, "#!/bin/sh\necho \"${0##*/}: $*\" > out\n", 0755);
    g_setenv("OSTRANEL_PREFIX", prefix.c_str(), true);
    // The command returns its argument count, so a result of 3 shows that it ran with the
    // arguments given, and 1000 that no such command was found.
    kestro_internal_command_set_table({{"count_words_1", [](int argc, char**) { return argc; }}});
  }
};

TEST_F(InternalCommand, NamesAreSpelledWithHyphens) {
  EXPECT_EQ(kestro_internal_command_dispatch("count-words-1", 3, nullptr), 3);
  EXPECT_EQ(kestro_internal_command_dispatch("count_words_1", 3, nullptr), 1000);
  EXPECT_EQ(kestro_internal_command_classify("count-words-1 x"), KESTRO_COMMAND_INTERNAL);
  // The whole first word must match: count-words-10 merely begins with a known name and so counts
  // as a helper program.
  EXPECT_EQ(kestro_internal_command_classify("count-words-10 x"), KESTRO_COMMAND_LIBEXEC);
  EXPECT_EQ(kestro_internal_command_classify("./x"), KESTRO_COMMAND_PATH);
  EXPECT_EQ(kestro_internal_command_classify("'/a b/thumb' %i"), KESTRO_COMMAND_PATH) << "a quoted path";
  EXPECT_EQ(kestro_internal_command_classify("\"/a b/thumb\" %i"), KESTRO_COMMAND_PATH);
}

TEST_F(InternalCommand, SpawningAHelperRunsTheExecutable) {
  ASSERT_TRUE(
      kestro_spawn_async(nullptr, {"count-words-1", "x"}, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr));
  EXPECT_TRUE(test::run_until(
      [] { return test::read_file("out") == "Ostranel: --internal-command count-words-1 x\n"; }));
}

TEST_F(InternalCommand, TheNicedRunnerFindsEachKindOfProgram) {
  // The shell runs these lines, as the redirection shows. Run without arguments, nice prints its
  // own niceness, which stops at 19: starting from 0 it prints 5, and from 17 it prints 19, not
  // 22.
  const std::pair<const char*, std::string> cases[] = {
      {"count-words-1 'a b'", "Ostranel: --internal-command count-words-1 a b\n"},
      {"tool x", "tool: x\n"},
      {"/usr/bin/nice > out", std::to_string(std::min(getpriority(PRIO_PROCESS, 0) + 5, 19)) + "\n"},
  };
  for (const auto& [line, output] : cases) {
    EXPECT_TRUE(kestro_command_run_niced(line, 5)) << line;
    EXPECT_EQ(test::read_file("out"), output);
  }
  // A failing exit status and a death by signal both count as failure. A bare "true" is sought
  // among the helper programs and not on PATH, so it is not found.
  for (const char* line : {"/bin/false", "/bin/true; kill -9 $$", "true 2>/dev/null"})
    EXPECT_FALSE(kestro_command_run_niced(line, 0)) << line;
}

}  // namespace
