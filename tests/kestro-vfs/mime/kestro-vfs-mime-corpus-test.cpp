// Types a corpus of real files of many kinds with the machine's own MIME data, and compares every answer
// with GLib's detection of the same files.
#include <sys/stat.h>

#include "mime-fixture.h"

namespace {

using Types = std::map<std::string, std::string>;

// Where the two may rightly differ.
struct Difference {
  const char* file;
  const char* glib;
  const char* ours;
};
constexpr Difference kGlibIsWrong[] = {
    // GLib looks at the first 4 KiB only, and so misses the signature of a disc at 32 KiB.
    {"disc", "application/octet-stream", "application/x-cd-image"},
};

// An empty file has no content to decide by, so it keeps what its name says, and is text without a name.
const Types kEmptyFiles = {
    {"empty", "text/plain"},
    {"empty.png", "image/png"},
    {"empty.ts", "text/vnd.trolltech.linguist"},
    {"empty.unheard-of", "text/plain"},
};

// The type of binary data that nothing recognises is ours made from its extension, or for a program ours
// too: GLib calls both unknown.
bool is_unknown_binary(const std::string& glib, const std::string& ours) {
  return glib == "application/octet-stream" &&
         (ours.starts_with("application/x-extension-") || ours == "application/x-executable");
}

Types glib_types(const std::string& folder, const std::vector<std::string>& names) {
  std::vector<std::string> command{"gio", "info", "-a", "standard::content-type"};
  for (const std::string& name : names) command.push_back(folder + "/" + name);
  const test::Output output = test::run(command);
  EXPECT_EQ(output.status, 0) << output.err;

  Types types;
  std::string file;
  for (const std::string& line : glue::split(output.out, "\n")) {
    if (line.starts_with("uri: ")) {
      const auto file_name = glue::own(g_filename_from_uri(line.substr(5).c_str(), nullptr, nullptr));
      file = file_name ? glue::own(g_path_get_basename(file_name.get())).get() : "";
    } else if (const auto at = line.find("standard::content-type: "); at != std::string::npos) {
      types[file] = line.substr(at + strlen("standard::content-type: "));
    }
  }
  return types;
}

class MimeCorpus : public MimeFixture {
 protected:
  // The machine's own data, which GLib reads too.
  MimeCorpus() { g_setenv("XDG_DATA_DIRS", "/usr/share", TRUE); }
};

TEST_F(MimeCorpus, TypesEveryFileAsGlibDoes) {
  const std::string folder = test::path("corpus");
  const test::Output made =
      test::run({"sh", test::source_path("tests/kestro-vfs/mime/make-corpus.sh"), folder});
  ASSERT_EQ(made.status, 0) << made.err;
  const std::vector<std::string> names = test::list_folder(folder);
  const Types glib = glib_types(folder, names);

  std::set<std::string> kinds;
  std::string differences;
  for (const std::string& name : names) {
    const std::string file_name = folder + "/" + name;
    const auto info = kestro_vfs_mime_database_get_info_for_file(database(), file_name.c_str(), nullptr);
    const std::string ours = kestro_vfs_mime_info_get_name(info.get());
    kinds.insert(ours);

    struct stat status;
    ASSERT_EQ(stat(file_name.c_str(), &status), 0);
    std::string expected = glib.contains(name) ? glib.at(name) : "none";
    if (status.st_size == 0) expected = kEmptyFiles.contains(name) ? kEmptyFiles.at(name) : "unlisted";
    const auto allowed = [&](const Difference& known) {
      return name == known.file && expected == known.glib && ours == known.ours;
    };
    if (ours == expected || is_unknown_binary(expected, ours) || std::ranges::any_of(kGlibIsWrong, allowed))
      continue;
    differences += glue::format("%s: GLib %s, ours %s\n", name.c_str(), expected.c_str(), ours.c_str());
  }
  EXPECT_EQ(differences, "");
  // Few files or kinds would prove little.
  EXPECT_GE(names.size(), 300u);
  EXPECT_GE(kinds.size(), 150u);
}

}  // namespace
