// Applications that only record what they were asked to open.
#pragma once

#include "support/support.h"

namespace test {

// A script that appends a line of its name and the base names of its arguments to the launch log.
inline std::string write_recorder(const std::string& file_name) {
  return write_file(
      file_name,
      "#!/bin/sh\nline=${0##*/}\nfor name; do line=\"$line ${name##*/}\"; done\necho \"$line\" >>" +
          quote(home(".launches")) + "\n",
      0755);
}

// The text of a desktop entry that runs a recorder of the same name.
inline std::string recorder_entry(const std::string& name, const std::string& field_code = "%F") {
  return "[Desktop Entry]\nType=Application\nName=" + name +
         "\nExec=" + quote(write_recorder(home(".bin/" + name))) + " " + field_code + "\n";
}

// Invents a MIME type for each extension, so that no real application claims it, and installs recorders for
// it. The first one is the default.
inline void install_applications(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& by_extension) {
  const std::string folder = home(".local/share/applications/");
  std::string globs;
  std::string cache = "[MIME Cache]\n";
  std::string defaults = "[Default Applications]\n";
  for (const auto& [extension, names] : by_extension) {
    const std::string type = "application/x-test-" + extension;
    globs += type + ":*." + extension + "\n";
    if (names.empty()) continue;
    cache += type + "=" + glue::join(names, ".desktop;") + ".desktop;\n";
    defaults += type + "=" + names.front() + ".desktop\n";
    for (const std::string& name : names) write_file(folder + name + ".desktop", recorder_entry(name));
  }
  write_file(home(".local/share/mime/globs"), globs);
  write_file(folder + "mimeinfo.cache", cache);
  write_file(folder + "defaults.list", defaults);
}

// Waits until the launch log has that many lines, and returns them.
inline std::vector<std::string> await_launches(size_t count) {
  std::vector<std::string> lines;
  EXPECT_TRUE(run_until([&] {
    lines = glue::split(read_file(home(".launches")), "\n");
    if (!lines.empty()) lines.pop_back();  // what follows the last complete line
    return lines.size() >= count;
  }));
  return lines;
}

}  // namespace test
