#include "kestro-vfs/mime/kestro-vfs-mime-cleaner.h"

#include <regex.h>
#include <unistd.h>

#include <algorithm>

#include "glue/glue.h"
#include "kestro-vfs/mime/kestro-vfs-desktop-entry.h"
#include "kestro-vfs/mime/kestro-vfs-mime-lists.h"

namespace {

using Names = std::vector<std::string>;

constexpr const char* kLauncherPattern = "^.*-usercreated(-[0-9]+)?\\.desktop$";

// Prints a line and returns false.
G_GNUC_PRINTF(1, 2) bool fail(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  fprintf(stderr, "kestro-vfs-mime-cleaner: %s\n", glue::vformat(format, arguments).c_str());
  va_end(arguments);
  return false;
}

bool remove_file(const std::string& name) {
  if (unlink(name.c_str()) == 0 || errno == ENOENT) return true;
  return fail("Failed to unlink %s: %s", name.c_str(), g_strerror(errno));
}

glue::Owned<MivoRc> open_entry(const std::string& name, bool readonly) {
  auto entry = mivo_rc_simple_open(name.c_str(), readonly);
  if (entry) mivo_rc_set_group(entry.get(), "Desktop Entry");
  return entry;
}

// Works in the user's "applications" folder. Nothing is deleted before all that replaces it is saved.
class Cleaner {
 public:
  bool run() {
    Names launchers;
    if (!enter_folder() || !list_launchers(launchers)) return false;
    for (const std::string& name : launchers) examine(name);
    if (!rewrite_defaults()) return false;
    for (const auto& merged : merged_into_) remove_file(merged.first);
    return remove_obsolete() && update_cache() && all_merges_saved_;
  }

 private:
  bool enter_folder() {
    folder_ = mivo_resource_save_location(MIVO_RESOURCE_DATA, "applications/", true).value_or("");
    if (folder_.empty()) return fail("Failed to determine the user's applications directory.");
    if (chdir(folder_.c_str()) == 0) return true;
    return fail("Failed to enter directory %s: %s", folder_.c_str(), g_strerror(errno));
  }

  bool list_launchers(Names& names) const {
    regex_t pattern;
    if (const int code = regcomp(&pattern, kLauncherPattern, REG_EXTENDED | REG_NOSUB)) {
      std::string reason(regerror(code, &pattern, nullptr, 0), '\0');
      regerror(code, &pattern, reason.data(), reason.size());
      return fail("Failed to compile regular expression: %s", reason.c_str());
    }
    const glue::Finally free_pattern([&] { regfree(&pattern); });

    glue::Error error;
    const auto folder = glue::own(g_dir_open(".", 0, error.out()));
    if (!folder) return fail("Failed to open directory %s: %s", folder_.c_str(), error.message());
    while (const char* name = g_dir_read_name(folder.get())) {
      if (regexec(&pattern, name, 0, nullptr, 0) == 0) names.emplace_back(name);
    }
    // Shortest first, so that a merge keeps the launcher without a number.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return true;
  }

  void examine(const std::string& name) {
    const auto entry = open_entry(name, true);
    if (!entry) return;
    const char* command = _kestro_vfs_desktop_entry_get_command(entry.get());
    if (!command || _kestro_vfs_desktop_entry_find_missing_program(entry.get())) {
      obsolete_.push_back(name);
      return;
    }
    // A link may lead to the very launcher that a merge would delete.
    if (g_file_test(name.c_str(), G_FILE_TEST_IS_SYMLINK)) return;

    std::string& earlier = by_command_[command];
    if (!earlier.empty() && add_types(earlier, mivo_rc_read_entry_untranslated(entry.get(), "MimeType", "")))
      merged_into_[name] = earlier;
    else
      earlier = name;
  }

  bool add_types(const std::string& name, const char* more_types) {
    const auto entry = open_entry(name, false);
    if (!entry) return false;
    std::string types = mivo_rc_read_entry_untranslated(entry.get(), "MimeType", "");
    if (!types.empty() && !types.ends_with(';')) types += ';';
    mivo_rc_write_entry(entry.get(), "MimeType", (types + more_types).c_str());

    glue::Error error;
    if (mivo_rc_flush(entry.get(), error.out())) return true;
    mivo_rc_rollback(entry.get());
    all_merges_saved_ = false;
    return fail("Failed to write %s: %s", name.c_str(), error.message());
  }

  bool is_obsolete(const std::string& id) const {
    return std::find(obsolete_.begin(), obsolete_.end(), id) != obsolete_.end();
  }

  // Only the ids of the launchers that this run takes away change. Others stay, even those that no folder
  // of this process holds: the user's lists serve other sessions and programs too.
  Names tidy_ids(const Names& ids) const {
    const auto taken_away = [this](const std::string& id) {
      return merged_into_.contains(id) || is_obsolete(id);
    };
    if (std::none_of(ids.begin(), ids.end(), taken_away)) return ids;
    Names kept;
    for (const std::string& listed : ids) {
      const auto merged = merged_into_.find(listed);
      const std::string& id = merged == merged_into_.end() ? listed : merged->second;
      // The obsolete launchers are still there, but not for long.
      if (!is_obsolete(id) && std::find(kept.begin(), kept.end(), id) == kept.end()) kept.push_back(id);
    }
    return kept;
  }

  bool rewrite_defaults() const {
    const std::string file_name = folder_ + "/defaults.list";
    glue::Error error;
    if (_kestro_vfs_mime_list_tidy(
            file_name, [this](const Names& ids) { return tidy_ids(ids); }, error.out()))
      return true;
    return fail("Failed to write defaults.list: %s", error.message());
  }

  bool remove_obsolete() const { return std::all_of(obsolete_.begin(), obsolete_.end(), remove_file); }

  // A merged launcher now serves the types of both, which the folder's cache must say.
  bool update_cache() const {
    if (obsolete_.empty() && merged_into_.empty()) return true;
    glue::Error error;
    if (_kestro_vfs_mime_list_update_cache(folder_, error.out())) return true;
    return fail("Failed to execute update-desktop-database %s: %s", folder_.c_str(), error.message());
  }

  std::string folder_;
  glue::StringMap<std::string> by_command_;   // the launcher that takes in later ones with that command
  glue::StringMap<std::string> merged_into_;  // from a launcher's name to that of the one that took it in
  Names obsolete_;
  bool all_merges_saved_ = true;
};

}  // namespace

int kestro_vfs_mime_cleaner_main(int /*argc*/, char** /*argv*/) {
  return Cleaner().run() ? EXIT_SUCCESS : EXIT_FAILURE;
}
