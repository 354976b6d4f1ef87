// Listing a big folder, and the work that grows with the number of paths.
#include <malloc.h>

#include "bench/support/bench.h"
#include "kestro-vfs/io/kestro-vfs-io-local.h"
#include "kestro-vfs/system/kestro-vfs-monitor.h"
#include "support/vfs.h"

namespace {

using VfsCore = test::VfsTest;

constexpr int kEntries = 100'000;

// Ten times the work may take twice as long as linear growth would have it.
void report_growth(const char* what, const std::function<double(int)>& seconds_for) {
  bench::report({glue::format("100,000 %s", what), seconds_for(kEntries)},
                {"10,000 of them", seconds_for(kEntries / 10)}, 20);
}

KestroVfsPathList many_paths(int count) {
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
  const auto heap_in_use = [] { return static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd); };

  const double before = heap_in_use();
  list();
  const double bytes = heap_in_use() - before;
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
    return bench::best_seconds([&] {
      delivered = 0;
      for (const auto& path : paths) kestro_vfs_monitor_feed(KESTRO_VFS_MONITOR_EVENT_CREATED, path.get());
      while (delivered < count) g_main_context_iteration(nullptr, true);
    });
  });
}

TEST_F(VfsCore, UriLists) {
  report_growth("URIs written and read back", [](int count) {
    const auto paths = many_paths(count);
    return bench::best_seconds([&] {
      const auto again = kestro_vfs_path_list_from_string(kestro_vfs_path_list_to_string(paths), nullptr);
      EXPECT_EQ(again.value().size(), paths.size());
    });
  });
}

}  // namespace
