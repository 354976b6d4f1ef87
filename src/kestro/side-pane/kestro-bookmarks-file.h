// "~/.gtk-bookmarks": one URI to a line, optionally followed by a name. Other programs use the file too, so
// lines are handed out and taken back as they are, and a file that could not be read is never replaced.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct KestroBookmarkLine {
  std::string uri;
  std::string name;  // valid UTF-8; empty for none

  static KestroBookmarkLine parse(std::string_view line);
  std::string to_string() const;
};

class KestroBookmarksFile {
 public:
  KestroBookmarksFile();

  const std::string& filename() const { return filename_; }

  // Reads the file, and says whether it differs from what was last read or written.
  [[nodiscard]] bool refresh();

  // As of the last refresh or save; none when the file is missing or unreadable.
  std::vector<std::string> lines() const;

  // Logs a warning on failure.
  void save(const std::vector<std::string>& lines);

 private:
  std::string filename_;
  std::string content_;
  int read_errno_ = 0;
};
