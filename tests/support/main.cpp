// The test runner. The program as started only supervises: it runs itself again for each selected test,
// in a fresh sandbox, so that process-wide state starts clean and even a crash leaves nothing behind.
// To debug a test: gdb -ex 'set follow-fork-mode child' --args <program> --gtest_filter=<test>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>

#include "glue/glue.h"
#include "support/log.h"
#include "support/main-loop.h"
#include "support/sandbox.h"

namespace {

constexpr unsigned kDefaultSecondsPerTest = 120;

volatile sig_atomic_t running_group = 0;

bool run_in_sandbox(const std::string& test_name) {
  const std::string program = glue::take_string(g_file_read_link("/proc/self/exe", nullptr));
  const std::string filter = "--gtest_filter=" + test_name;
  const std::string sandbox = test::create_sandbox();
  fflush(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    execl(program.c_str(), program.c_str(), filter.c_str(), "--gtest_brief=1",
          "--gtest_also_run_disabled_tests", nullptr);
    _exit(127);
  }
  running_group = child;
  int status = -1;
  TEMP_FAILURE_RETRY(waitpid(child, &status, 0));

  // The virtual display and whatever else the test started: ask first, so that the display tidies up.
  kill(-child, SIGTERM);
  for (int round = 0; round < 1000 && waitpid(-child, nullptr, WNOHANG) >= 0; ++round) g_usleep(2000);
  kill(-child, SIGKILL);
  running_group = 0;
  test::remove_sandbox(sandbox);

  if (status != 0)
    printf("[  FAILED  ] %s (%s)\n", test_name.c_str(),
           WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "exit status");
  return status == 0;
}

// Takes over once GoogleTest has applied the filter.
class Supervisor : public testing::EmptyTestEventListener {
  void OnTestProgramStart(const testing::UnitTest& unit) override {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    for (const int stop : {SIGINT, SIGTERM, SIGHUP}) {
      signal(stop, [](int) {
        if (running_group) kill(-running_group, SIGTERM);
        _exit(1);
      });
    }

    int passed = 0;
    int failed = 0;
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
      const testing::TestSuite& suite = *unit.GetTestSuite(i);
      for (int j = 0; j < suite.total_test_count(); ++j) {
        const testing::TestInfo& info = *suite.GetTestInfo(j);
        if (info.should_run())
          ++(run_in_sandbox(std::string(suite.name()) + "." + info.name()) ? passed : failed);
      }
    }
    if (passed + failed != 1) printf("%d passed, %d failed\n", passed, failed);
    fflush(nullptr);
    _exit(failed ? 1 : 0);
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (test::inside_sandbox()) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    umask(022);
    // A test that needs longer sets its own alarm.
    alarm(static_cast<unsigned>(kDefaultSecondsPerTest * test::slowness()));
    if (chdir(test::path().c_str()) != 0) return 1;
    test::fail_on_unexpected_logs();
  } else {
    testing::UnitTest::GetInstance()->listeners().Append(new Supervisor);
  }
  return RUN_ALL_TESTS();
}
