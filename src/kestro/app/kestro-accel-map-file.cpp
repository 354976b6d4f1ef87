#include "kestro/app/kestro-accel-map-file.h"

#include <sys/mman.h>

#include <optional>
#include <vector>

#include "glue/glue.h"
#include "kestro-vfs/system/extra-resource.h"
#include "libmivo4util/mivo-atomic-file.h"
#include "libmivo4util/mivo-resource.h"
#include "libmivo4util/mivo-utils.h"

namespace {

constexpr const char* kResource = "Kestro/accels.scm";

// The accelerator path that a line sets, also in a line that is commented out, as the map writes those of
// the shortcuts that nobody changed.
std::optional<std::string> path_of(std::string_view line) {
  while (!line.empty() && (line.front() == ';' || g_ascii_isspace(line.front()))) line.remove_prefix(1);
  constexpr std::string_view kStart = "(gtk_accel_path \"";
  if (!line.starts_with(kStart)) return std::nullopt;
  line.remove_prefix(kStart.size());
  for (size_t end = 0; end < line.size(); ++end) {
    if (line[end] == '\\') {
      ++end;
    } else if (line[end] == '"') {
      return glue::take_string(g_strcompress(std::string(line.substr(0, end)).c_str()));
    }
  }
  return std::nullopt;
}

std::vector<std::string> lines_of(std::string_view text) {
  auto lines = glue::split(text, "\n");
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The whole map, as the map itself writes it.
std::optional<std::string> dump_map() {
  const glue::Fd memory(memfd_create("accels", MFD_CLOEXEC));
  if (!memory) return std::nullopt;
  gtk_accel_map_save_fd(memory.get());
  std::string text;
  char buffer[8192];
  if (lseek(memory.get(), 0, SEEK_SET) != 0) return std::nullopt;
  for (ssize_t got; (got = memory.read(buffer, sizeof buffer)) != 0;) {
    if (got < 0) return std::nullopt;
    text.append(buffer, static_cast<size_t>(got));
  }
  return text;
}

}  // namespace

std::string kestro_accel_map_merge(std::string_view on_disk, std::string_view ours,
                                   const glue::StringSet& changed) {
  glue::StringMap<std::string> wanted;  // the line of each changed path, until it is placed
  for (std::string& line : lines_of(ours)) {
    const auto path = path_of(line);
    if (path && changed.contains(*path)) wanted.insert_or_assign(*path, std::move(line));
  }
  std::string merged;
  glue::StringSet placed;
  for (const std::string& line : lines_of(on_disk)) {
    const auto path = path_of(line);
    const auto replacement = path ? wanted.find(*path) : wanted.end();
    if (replacement == wanted.end()) {
      if (!path || !placed.contains(*path)) merged.append(line).push_back('\n');
      continue;
    }
    merged.append(replacement->second).push_back('\n');
    placed.insert(replacement->first);
    wanted.erase(replacement);
  }
  for (const std::string& line : lines_of(ours)) {
    const auto path = path_of(line);
    if (path && wanted.contains(*path)) merged.append(line).push_back('\n');
  }
  return merged;
}

KestroAccelMapFile::KestroAccelMapFile() {
  if (const auto map = extra_resource_lookup(MIVO_RESOURCE_CONFIG, kResource))
    gtk_accel_map_load(map->c_str());
  loaded_ = changed_shortcuts();
}

KestroAccelMapFile::Shortcuts KestroAccelMapFile::changed_shortcuts() {
  Shortcuts shortcuts;
  // Actions add their paths as they come, unchanged; a path is changed once the map loads it or the user
  // sets it.
  gtk_accel_map_foreach_unfiltered(&shortcuts, [](gpointer data, const char* path, guint key,
                                                  GdkModifierType modifiers, gboolean changed) {
    if (changed) static_cast<Shortcuts*>(data)->insert_or_assign(path, std::pair{key, modifiers});
  });
  return shortcuts;
}

void KestroAccelMapFile::save() {
  glue::StringSet changed;
  for (const auto& [path, shortcut] : changed_shortcuts()) {
    const auto loaded = loaded_.find(path);
    if (loaded == loaded_.end() || loaded->second != shortcut) changed.insert(path);
  }
  if (changed.empty()) return;
  const auto filename = mivo_resource_save_location(MIVO_RESOURCE_CONFIG, kResource, true);
  if (!filename) return;
  const MivoUpdateLock lock(*filename);
  const auto on_disk = mivo_read_regular_file(filename->c_str());
  if (!on_disk && errno != ENOENT) {
    // What it holds would be lost.
    g_warning("Failed to save the keyboard shortcuts to %s: %s", filename->c_str(), g_strerror(errno));
    return;
  }
  const auto ours = dump_map();
  glue::Error error;
  if (!ours) {
    glue::set_errno_error(error.out(), errno);
  } else if (mivo_replace_file(*filename, on_disk ? kestro_accel_map_merge(*on_disk, *ours, changed) : *ours,
                               error.out())) {
    loaded_ = changed_shortcuts();
    return;
  }
  g_warning("Failed to save the keyboard shortcuts to %s: %s", filename->c_str(), error.message());
}
