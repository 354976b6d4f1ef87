#include "bench/support/bench.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"

namespace {

TEST(Mime, LoadTheDatabase) {
  const std::string folder = bench::folder_with_files("files", 10'000);
  const double load = bench::best_seconds([] {
    const auto database = kestro_vfs_mime_database_get_default();
    const auto info = kestro_vfs_mime_database_get_info_for_name(database.get(), "a.png");
    ASSERT_STREQ(kestro_vfs_mime_info_get_name(info.get()), "image/png");
  });
  bench::report({"Load the MIME database", load},
                bench::time_tool("ls -l, 10,000 files", {"ls", "-l", folder}), 0.5);
}

TEST(Mime, TypeNames) {
  const std::string folder = bench::folder_with_files("files", 100'000);
  const bench::Timing listing = bench::time_tool("ls -f", {"ls", "-f", folder});
  const auto database = kestro_vfs_mime_database_get_default();
  const auto time_typing = [&](const std::vector<std::string>& names) {
    return bench::best_seconds([&] {
      for (const std::string& name : names)
        ASSERT_TRUE(
            kestro_vfs_mime_database_get_info_for_file_po(database.get(), nullptr, name.c_str(), true));
    });
  };

  std::vector<std::string> names = test::list_folder(folder);
  bench::report({"Type 100,000 names by extension", time_typing(names)}, listing, 0.5);
  for (std::string& name : names) name += ".unheard-of";
  bench::report({"Type 100,000 names that match nothing", time_typing(names)}, listing, 2);
}

}  // namespace
