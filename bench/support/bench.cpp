/*
 * Fills folders with test files, times work and prints the results as table rows. Timings pass
 * through seconds(), which best_seconds() calls once a round and time_tool() reaches through
 * best_seconds(). A missed target changes only the last cell of its row and does not fail the
 * test. Filling a folder and starting a timing both rearm the one alarm of the process, so its
 * limit applies to a single step and not to the whole run.
 */
#include "bench/support/bench.h"

#include <fcntl.h>

#include <array>
#include <chrono>
#include <limits>

#include "glue/fd.h"

namespace bench {
namespace {

// Unless SIGALRM is handled, it ends the process, so a step that hangs stops the run after 15
// minutes.
constexpr unsigned kSecondsPerStep = 900;

// Short times keep two decimals: 0.00456 s gives "4.56 ms", while 0.01 s gives "10 ms".
std::string duration_text(double seconds) {
  return glue::format(seconds < 0.01 ? "%.2f ms" : "%.0f ms", seconds * 1000);
}

// A value equal to the limit still meets it. A ratio that is not a number, as from zero divided by
// zero, compares false and so counts as missed.
const char* verdict(double value, double limit) {
  return value <= limit ? "met" : "**missed**";
}

}  // namespace

std::string folder_with_files(std::string_view name, int count, size_t bytes_each) {
  constexpr std::array kStems{"report", "IMG_", "Notes from day ", "track-", "backup_", "Invoice ", "scan"};
  constexpr std::array kExtensions{".txt", ".c", ".pdf", ".ogg", ".tar.gz", ".html", ".odt", ".log", ".h"};
  alarm(kSecondsPerStep);
  std::string folder = test::make_folder(name);
  const glue::Fd directory(open(folder.c_str(), O_DIRECTORY | O_CLOEXEC));
  const std::string content(bytes_each, 'x');
  for (int i = 0; i < count; ++i) {
    // The number keeps the names unique. Stem and extension follow its remainders by 7 and 9, so
    // file 10 is "track-10.c" and a pairing returns only after 63 files.
    const auto file_name =
        glue::format("%s%d%s", kStems[i % kStems.size()], i, kExtensions[i % kExtensions.size()]);
    const glue::Fd file(openat(directory.get(), file_name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    if (!file || !file.write_all(content))
      g_error("Cannot write %s: %s", file_name.c_str(), g_strerror(errno));
  }
  syncfs(directory.get());  // or the write-back would compete with what is measured
  return folder;
}

double seconds(const std::function<void()>& work) {
  // Set before the clock starts, so that it is not measured. A nested call starts the count anew
  // for the outer one too.
  alarm(kSecondsPerStep);
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double best_seconds(const std::function<void()>& work, const std::function<void()>& prepare, int rounds) {
  // The first round beats infinity; with no rounds at all, infinity is what the caller gets.
  double best = std::numeric_limits<double>::infinity();
  for (int round = 0; round < rounds; ++round) {
    // Nothing runs after the last round, so callers can go on with the state that the last call of
    // work left behind.
    if (prepare) prepare();
    best = std::min(best, seconds(work));
  }
  return best;
}

Timing time_tool(const std::string& what, const std::vector<std::string>& command,
                 const std::function<void()>& prepare, int rounds) {
  const auto run_tool = [&] {
    // Leaving descriptors open lets GLib use posix_spawn, whose cost does not grow with our own heap.
    int status = -1;
    // The time includes starting the tool and waiting for it to exit. If it cannot be started,
    // status stays at -1 and the check below fails as well.
    EXPECT_TRUE(
        g_spawn_sync(nullptr, glue::Strv(command).get(), nullptr,
                     G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_LEAVE_DESCRIPTORS_OPEN,
                     nullptr, nullptr, nullptr, nullptr, &status, nullptr));
    EXPECT_EQ(status, 0) << what;
  };
  return {what, best_seconds(run_tool, prepare, rounds)};
}

Timing time_ls(const std::string& folder) {
  return time_tool("`ls -lv`", {"ls", "-lv", folder});
}

void report(const Timing& ours, const Timing& reference, double target) {
  const double ratio = ours.seconds / reference.seconds;
  printf("| %s | %s | %s: %s | %.2f | %g | %s |\n", ours.what.c_str(), duration_text(ours.seconds).c_str(),
         reference.what.c_str(), duration_text(reference.seconds).c_str(), ratio, target,
         verdict(ratio, target));
}

void report_against(const std::string& what, double amount, const std::string& reference,
                    double reference_amount, double target, const char* unit) {
  const double ratio = amount / reference_amount;
  printf("| %s | %.1f %s | %s: %.1f %s | %.2f | %g | %s |\n", what.c_str(), amount, unit, reference.c_str(),
         reference_amount, unit, ratio, target, verdict(ratio, target));
}

void report_amount(const std::string& what, double amount, double limit, const char* unit) {
  // The two empty cells stand where report() has its reference and ratio, which keeps the rows of
  // one table aligned.
  printf("| %s | %.1f %s | | | %g %s | %s |\n", what.c_str(), amount, unit, limit, unit,
         verdict(amount, limit));
}

}  // namespace bench
