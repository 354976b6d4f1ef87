/*
 * Times copying, deleting, counting and trashing files with the program's own jobs, mostly against
 * the command-line tool that does the same work on the same data. Tests work on `source` and
 * `copy` in the current folder. A preparing step puts the disk back before each round, for the
 * tool as for the job, because a copy needs its target gone and a deletion needs it present. After
 * the timing, checks on the result make sure that the job did the work that was timed.
 */
#include <sys/resource.h>

#include "bench/support/bench.h"
#include "support/jobs.h"

namespace {

using namespace test;

// The report labels spell this number out, so the two have to change together.
constexpr int kFiles = 20'000;

class Jobs : public VfsTest {
 protected:
  // As in any home that has seen use; every removed file is looked for in them.
  Jobs() {
    for (const std::string size : {"normal", "large", "larger"})
      bench::folder_with_files(home(".thumbnails/" + size), 1000);
  }

  // Flushes the file system afterwards, so that writes left over from preparing a round do not
  // slow down the work timed next.
  static void run_command(const char* command) {
    run({"sh", "-c", command});
    run({"sync", "-f", "."});
  }

  static void remove_copy() { run_command("rm -rf copy"); }
  // Only the top of the copied tree is reported as new, hence 1 even for a folder of 20,000 files.
  static void copy() { EXPECT_EQ(run_job(start_copy("source", "copy")).new_files.size(), 1u); }
};

// Linux gives `ru_maxrss` in KiB. It is the highest value since the process began and never falls,
// so only its growth between two calls says anything. Child processes such as `cp` are not
// included.
double peak_megabytes() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

TEST_F(Jobs, CopySmallFiles) {
  bench::folder_with_files("source", kFiles, 4096);
  const auto reference = bench::time_tool("`cp -r`", {"cp", "-r", "source", "copy"}, remove_copy);
  bench::report({"Copy 20,000 files of 4 KiB", bench::best_seconds(copy, remove_copy)}, reference, 1.25);
  EXPECT_EQ(list_folder("copy").size(), size_t{kFiles});
}

TEST_F(Jobs, CopyOneLargeFile) {
  run_command("yes | head -c 1G > source");
  const double memory_before = peak_megabytes();
  const auto reference = bench::time_tool("`cp`", {"cp", "source", "copy"}, remove_copy);
  bench::report({"Copy one file of 1 GiB", bench::best_seconds(copy, remove_copy)}, reference, 1.1);
  bench::report_amount("Memory for that copy", peak_megabytes() - memory_before, 8, "MB");
  EXPECT_EQ(status_of("copy").st_size, 1 << 30);

  remove_copy();
  const auto job = start_copy("source", "copy");
  // Zero means not yet cancelled. Later progress signals cancel again but keep the first time, so
  // the figure covers the whole wait. Without a single progress signal it would stay zero, and the
  // figure would far exceed its limit.
  gint64 cancelled_at = 0;
  glue::on(job.get(), "percent", [&] {
    if (!cancelled_at) cancelled_at = g_get_monotonic_time();
    kestro_vfs_job_cancel(job.get());
  });
  run_job(job);
  bench::report_amount("Cancelling that copy", (g_get_monotonic_time() - cancelled_at) / 1000.0, 250, "ms");
  // A cancelled copy must not leave its unfinished target behind.
  EXPECT_FALSE(exists("copy"));
}

TEST_F(Jobs, CopyOneSparseFile) {
  // 2 GiB, with 1 MiB of data at its start and 1 MiB at its end.
  run_command(
      "head -c 1M /dev/urandom > source && truncate -s 2047M source && head -c 1M /dev/urandom >> source");
  const auto reference =
      bench::time_tool("`cp --sparse=auto`", {"cp", "--sparse=auto", "source", "copy"}, remove_copy);
  bench::report({"Copy one sparse file of 2 GiB", bench::best_seconds(copy, remove_copy)}, reference, 1.5);
  // `off_t{2}` widens the shift, since 2 << 30 does not fit in an int. The size is 2047 MiB after
  // truncating plus 1 MiB appended.
  EXPECT_EQ(status_of("copy").st_size, off_t{2} << 30);
  // `st_blocks` counts units of 512 bytes. The data takes 2 MiB, so a limit of 4 MiB leaves room
  // for the file system's rounding but fails if the hole was written out.
  EXPECT_LE(status_of("copy").st_blocks * 512, 4 << 20);
}

TEST_F(Jobs, DeleteAndCount) {
  bench::folder_with_files("source", kFiles, 4096);
  const auto prepare = [] { run_command("cp -r source copy"); };
  const auto unlink = [] { run_job(kestro_vfs_unlink_file(vfs_path("copy").get(), nullptr)); };
  const auto reference = bench::time_tool("`rm -r`", {"rm", "-r", "copy"}, prepare);
  bench::report({"Delete 20,000 files", bench::best_seconds(unlink, prepare)}, reference, 1.5);
  EXPECT_FALSE(exists("copy"));

  int counted = 0;
  const auto count = [&] {
    const auto job =
        kestro_vfs_deep_count(vfs_path("source").get(), KESTRO_VFS_DEEP_COUNT_FLAGS_NONE, nullptr);
    // Each signal overwrites the count, so the last one is the total that is checked.
    glue::on(job.get(), "status-ready", [&](guint64, int files) { counted = files; });
    run_job(job);
  };
  bench::report({"Deep count of 20,000 files", bench::best_seconds(count)},
                bench::time_tool("`du -s`", {"du", "-s", "source"}), 1.5);
  EXPECT_EQ(counted, kFiles);
}

// Each folder of the chain holds its share of the files and the next folder, so that every file is reached
// through many levels.
TEST_F(Jobs, DeleteADeepTree) {
  constexpr int kLevels = 100;
  std::string folder = "source";
  // Each level gets 20,000 / 100 = 200 files, in `source`, `source/level`, `source/level/level`
  // and so on.
  for (int level = 0; level < kLevels; ++level, folder += "/level")
    bench::folder_with_files(folder, kFiles / kLevels, 4096);
  const auto prepare = [] { run_command("cp -r source copy"); };
  const auto unlink = [] { run_job(kestro_vfs_unlink_file(vfs_path("copy").get(), nullptr)); };
  const auto reference = bench::time_tool("`rm -r`", {"rm", "-r", "copy"}, prepare);
  bench::report({"Delete a tree of 100 levels with 20,000 files", bench::best_seconds(unlink, prepare)},
                reference, 1.5);
  EXPECT_FALSE(exists("copy"));
}

// All have one name, which is the worst case for finding free handles.
double seconds_to_trash(int count) {
  KestroVfsPathList sources;
  const auto prepare = [&] {
    std::filesystem::remove_all(home(".local/share/Trash"));
    sources.clear();
    // Each file has a folder of its own, since one folder cannot hold the same name twice.
    // Trashing moves them away, so they are written anew for each round, and the trash is emptied
    // to free all names again.
    for (int i = 0; i < count; ++i)
      sources.push_back(vfs_path(write_file(glue::format("source/%d/file", i))));
  };
  const auto trash = [&] {
    const KestroVfsPathList targets(count, vfs_path("trash:///file"));
    EXPECT_EQ(run_job(kestro_vfs_move_files(sources, targets, nullptr)).new_files.size(), sources.size());
  };
  return bench::best_seconds(trash, prepare);
}

TEST_F(Jobs, Trash) {
  // The reference is the time for 1,000 files scaled by ten: linear growth gives a ratio near 1,
  // while a search that starts over for each file would push it towards 10.
  const bench::Timing reference{"ten times 1,000", 10 * seconds_to_trash(1000)};
  bench::report({"Trash 10,000 files of one name", seconds_to_trash(10'000)}, reference, 1.5);
}

}  // namespace
