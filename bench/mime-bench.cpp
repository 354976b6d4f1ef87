/*
 * Times how long the MIME database takes to load, to type files by name alone and to type them by
 * name and content. The references are `ls` over a folder of generated names and `file
 * --mime-type` over the same files. The typing tests fetch the database before the clock starts,
 * so that loading is measured only by the test meant for it.
 */
#include "bench/support/bench.h"
#include "kestro-vfs/mime/kestro-vfs-mime-database.h"

namespace {

TEST(Mime, LoadTheDatabase) {
  const std::string folder = bench::folder_with_files("files", 10'000);
  // The reference is held only within a round, so the next does not begin with this one still
  // alive. The lookup makes sure that a usable database was loaded.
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
  // No path is passed, only the name, so there is no file to read for content.
  const auto time_typing = [&](const std::vector<std::string>& names) {
    return bench::best_seconds([&] {
      for (const std::string& name : names)
        ASSERT_TRUE(
            kestro_vfs_mime_database_get_info_for_file_po(database.get(), nullptr, name.c_str(), true));
    });
  };

  std::vector<std::string> names = test::list_folder(folder);
  bench::report({"Type 100,000 names by extension", time_typing(names)}, listing, 0.5);
  // The suffix hides the real extension, so a lookup has to try its possibilities and fail.
  for (std::string& name : names) name += ".unheard-of";
  bench::report({"Type 100,000 names that match nothing", time_typing(names)}, listing, 2);
}

// Files whose names alone tell their type, and files that need their content read.
TEST(Mime, TypeFiles) {
  using namespace std::string_literals;
  // An MPEG transport stream consists of packets of 188 bytes that each start with 'G'; three of
  // them, at 0, 188 and 376, make the pattern recognisable.
  std::string stream(400, '\0');
  stream[0] = stream[188] = stream[376] = 'G';
  std::string tar(600, '\0');
  // The tar format keeps its magic at offset 257 of the header.
  tar.replace(257, 6, "ustar ");
  // The `s` suffix keeps the zero bytes inside a literal, where a plain C string would end. The
  // ELF literal is split because the E would otherwise be read as another hex digit of `\x7f`.
  const std::pair<const char*, std::string> kinds[] = {
      {"notes%d.txt", "Some words of text.\n"},
      {"picture%d.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s + std::string(100, '\0')},
      {"archive%d.tar.gz", "\x1f\x8b\x08\0\0\0\0\0\0\x03"s},
      {"stream%d.ts", stream},
      {"key%d.asc", "-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nmQENBF\n"},
      {"backup%d", tar},
      {"README%d", "Read me first.\n"},
      {"program%d",
       "\x7f"
       "ELF\x02\x01\x01\0"s +
           std::string(56, '\0')},
      {"page%d.html", "<!DOCTYPE html>\n<html></html>\n"},
      {"data%d", "\x01\x02\x03\x04"s + std::string(60, '\xee')},
  };
  std::vector<std::string> names;
  for (int i = 0; i < 10'000; ++i) {
    // The ten kinds take turns, 1,000 files each, so neighbouring files differ in kind.
    const auto& [pattern, content] = kinds[i % std::size(kinds)];
    names.push_back(test::write_file(glue::format("typed/%s", glue::format(pattern, i).c_str()), content));
  }
  // Keeps the writing of these files to disk out of the timings.
  sync();

  const auto database = kestro_vfs_mime_database_get_default();
  const double ours = bench::best_seconds([&] {
    for (const std::string& name : names)
      ASSERT_TRUE(kestro_vfs_mime_database_get_info_for_file(database.get(), name.c_str(), nullptr));
  });
  std::vector<std::string> command{"file", "--mime-type", "--"};
  command.insert(command.end(), names.begin(), names.end());
  bench::report({"Type 10,000 files by name and content", ours},
                bench::time_tool("`file --mime-type`", command), 0.5);
}

}  // namespace
