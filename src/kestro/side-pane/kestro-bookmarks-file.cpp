/*
 * Reads and writes the bookmarks file as plain lines, and converts single lines to and from a URI
 * with a name. The last known content is kept in memory: refresh compares against it, lines splits
 * it, and save replaces it. A read error other than a missing file is remembered and blocks save
 * until a refresh succeeds.
 */
#include "kestro/side-pane/kestro-bookmarks-file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "glue/error.h"
#include "glue/text.h"
#include "libmivo4util/mivo-atomic-file.h"
#include "libmivo4util/mivo-utils.h"

KestroBookmarkLine KestroBookmarkLine::parse(std::string_view line) {
  line = glue::trim(line);
  const size_t end = std::min(line.find_first_of(" \t\r\f\v"), line.size());
  const std::string name(glue::trim(line.substr(end)));
  return {std::string(line.substr(0, end)), glue::take_string(g_utf8_make_valid(name.c_str(), -1))};
}

std::string KestroBookmarkLine::to_string() const {
  std::string line = name.empty() ? uri : uri + " " + name;
  // A line break within a name would split the bookmark in two when the file is read again.
  std::replace_if(
      line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return line;
}

KestroBookmarksFile::KestroBookmarksFile()
    : filename_(glue::take_string(g_build_filename(mivo_get_homedir(), ".gtk-bookmarks", nullptr))) {}

bool KestroBookmarksFile::refresh() {
  const auto content = mivo_read_regular_file(filename_.c_str());
  // A missing file counts as empty, not as an error, so that the first save can create it.
  read_errno_ = content || errno == ENOENT ? 0 : errno;
  const std::string previous = std::exchange(content_, content.value_or(""));
  return content_ != previous;
}

std::vector<std::string> KestroBookmarksFile::lines() const {
  auto lines = glue::split(content_, "\n");
  // The newline that ends the last line leaves an empty piece behind it. Only that one goes; blank
  // lines before it are kept.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

void KestroBookmarksFile::save(const std::vector<std::string>& lines) {
  if (read_errno_) {
    g_warning("Failed to write `%s': %s", filename_.c_str(), g_strerror(read_errno_));
    return;
  }
  std::string content;
  for (const auto& line : lines) content.append(line).push_back('\n');

  MivoAtomicFile file(filename_);
  glue::Error error;
  if (!file.open(error.out())) {
    g_warning("Failed to open `%s' for writing: %s", filename_.c_str(), error.message());
    return;
  }
  // Where the user goes is private. A file system without modes is no reason to lose the change.
  (void)chmod(file.temporary_name().c_str(), S_IRUSR | S_IWUSR);
  // content_ changes only after the commit, so the next refresh does not report our own write as a
  // change, and a failed save leaves lines as they were.
  if (file.write(content, error.out()) && file.commit(error.out()))
    content_ = std::move(content);
  else
    g_warning("Failed to write `%s': %s", filename_.c_str(), error.message());
}
