// Listing a big folder, and the work that grows with the number of paths.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "bench/support/bench.h"
#include "kestro-vfs/io/kestro-vfs-io-local.h"
#include "kestro-vfs/system/kestro-vfs-monitor.h"
#include "support/vfs.h"

namespace {

using VfsCore = test::VfsTest;

constexpr int kEntries = 100'000;

// Ten times the work may take twice as long as linear growth would have it.
void report_growth(const char* what, const std::function<double(int)>& seconds_for, double target = 20) {
  // C++ leaves open which of the two sizes is measured first, so seconds_for must not rely on
  // either order. With the default target, 5 ms for 10,000 allows 100 ms for 100,000.
  bench::report({glue::format("100,000 %s", what), seconds_for(kEntries)},
                {"10,000 of them", seconds_for(kEntries / 10)}, target);
}

KestroVfsPathList many_paths(int count) {
  // The paths share one parent, the folder that MonitorEvents watches. No files are created for
  // them.
  const auto folder = test::vfs_path("folder");
  KestroVfsPathList paths;
  for (int i = 0; i < count; ++i)
    paths.push_back(kestro_vfs_path_relative(folder.get(), glue::format("file %d.txt", i)));
  return paths;
}

TEST_F(VfsCore, LazyListing) {
  const std::string folder = bench::folder_with_files("big", kEntries);
  const auto path = test::vfs_path(folder);
  KestroVfsInfoList infos;
  const auto list = [&] { infos = kestro_vfs_io_local_list_folder(path.get(), nullptr, true).value(); };
  // Large blocks that malloc maps separately are counted in hblkhd and not in uordblks, so a long
  // list's storage could be missed without the sum. The figures cover the whole process, hence the
  // difference taken below.
  const auto heap_in_use = [] { return static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd); };

  // The memory is measured around a first listing, while infos is still empty; later listings
  // replace an earlier result and would show little growth. For example, 18,000,000 bytes more for
  // 100,000 entries make 180 bytes each.
  const double before = heap_in_use();
  list();
  const double bytes = heap_in_use() - before;
  // Clearing beforehand keeps the release of the previous round's records out of the timing. The
  // last listing stays in infos for the check that follows.
  const double seconds = bench::best_seconds(list, [&] { infos.clear(); });
  ASSERT_EQ(infos.size(), size_t{kEntries});
  bench::report({"Lazy listing of 100,000 entries", seconds},
                bench::time_tool("`ls -f`", {"ls", "-f", folder}), 3);
  bench::report_amount("Path and lazy record of one entry", bytes / kEntries, 200, "bytes");
}

TEST_F(VfsCore, MonitorEvents) {
  report_growth("monitor events fed and delivered", [](int count) {
    const auto paths = many_paths(count);
    int delivered = 0;
    const auto watch =
        KestroVfsWatch::directory(test::vfs_path("folder").get(), [&](auto...) { ++delivered; });
    // The whole batch is fed before the main loop turns. The wait ends only when the callback has
    // run count times, so a lost event would leave it blocked until the alarm set by
    // bench::seconds() goes off.
    return bench::best_seconds([&] {
      delivered = 0;
      for (const auto& path : paths) kestro_vfs_monitor_feed(KESTRO_VFS_MONITOR_EVENT_CREATED, path.get());
      while (delivered < count) g_main_context_iteration(nullptr, true);
    });
  });
}

// The kernel watches that this process holds, as the kernel counts them.
int kernel_watches() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // Passing an error code lets a descriptor that has closed since the folder was read count as
    // no match instead of throwing.
    if (std::filesystem::read_symlink(entry.path(), error).string() != "anon_inode:inotify") continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    // The kernel writes one such line in fdinfo for each watch of an inotify descriptor, so the
    // lines add up to the number of watches.
    for (std::string line; std::getline(info, line);) count += line.starts_with("inotify wd:");
  }
  return count;
}

TEST_F(VfsCore, MonitorKernelEvents) {
  // Shared by both sizes, so that the six rounds get six different folders, "made 1" to "made 6",
  // and none finds files from an earlier one.
  int round = 0;
  int watches_added = 0;
  report_growth(
      "files made by another thread in a watched folder, delivered",
      [&](int count) {
        // Folders above are watched for themselves too, as a folder tree would watch them.
        const std::vector<std::string> chain{"deep", "deep/a", "deep/a/b"};
        std::vector<KestroVfsWatch> watches;
        for (const auto& name : chain)
          watches.push_back(KestroVfsWatch::directory(test::vfs_path(name).get(), [](auto...) {}));
        std::string folder;
        int delivered = 0;
        const auto prepare = [&] {
          // Drops the watch of the previous round's folder and keeps the three of the chain. On
          // the first round there is nothing to drop.
          watches.resize(chain.size());
          folder = test::make_folder(glue::format("deep/a/b/made %d", ++round));
          watches.push_back(KestroVfsWatch::directory(
              test::vfs_path(folder).get(), [&](KestroVfsMonitorEvent event, KestroVfsPath* watched, auto*) {
                if (event == KESTRO_VFS_MONITOR_EVENT_CREATED) ++delivered;
                EXPECT_FALSE(event == KESTRO_VFS_MONITOR_EVENT_CHANGED &&
                             kestro_vfs_path_equal(watched, watched))
                    << "the kernel's queue overflowed";
              }));
          delivered = 0;
        };
        int watches_before = 0;
        const double seconds = bench::best_seconds(
            [&] {
              // Counted once prepare has set up the watch on the new folder, so that this watch is
              // not taken for one added by the files.
              watches_before = kernel_watches();
              // The files are made while the main loop is already taking events, so the kernel's
              // queue is emptied as it fills. The thread is joined at the end of this lambda, so
              // the timing covers it and folder outlives its use. The wait below also ends once a
              // check has failed, as the count might then never be reached.
              std::jthread maker([&] {
                for (int i = 0; i < count; ++i)
                  close(
                      open(glue::format("%s/file %d", folder.c_str(), i).c_str(), O_CREAT | O_WRONLY, 0644));
              });
              while (delivered < count && !HasFailure()) g_main_context_iteration(nullptr, true);
            },
            prepare);
        EXPECT_EQ(delivered, count);
        // Compares with the count from the start of the last round and keeps the higher result of
        // the two sizes. As the limit is 0, even one extra watch is reported as missed.
        watches_added = std::max(watches_added, kernel_watches() - watches_before);
        return seconds;
      },
      12);
  bench::report_amount("Kernel watches added for 100,000 files made in a watched folder", watches_added, 0,
                       "watches");
}

TEST_F(VfsCore, UriLists) {
  report_growth("URIs written and read back", [](int count) {
    const auto paths = many_paths(count);
    return bench::best_seconds([&] {
      // Both directions are timed together, and the count shows that no path was lost on the way.
      const auto again = kestro_vfs_path_list_from_string(kestro_vfs_path_list_to_string(paths), nullptr);
      EXPECT_EQ(again.value().size(), paths.size());
    });
  });
}

}  // namespace
