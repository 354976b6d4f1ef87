// A settings file as the user's copy laid over the system's copies.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include "glue/text.h"
#include "libmivo4util/mivo-atomic-file.h"
#include "libmivo4util/mivo-rc-simple.h"
#include "libmivo4util/mivo-utils.h"

namespace {

// Every save opens the file again, and one message about it is enough.
bool is_first_complaint(const std::string& path, bool unreadable) {
  static std::mutex lock;
  static std::set<std::pair<std::string, bool>> told;
  const std::lock_guard guard(lock);
  return told.emplace(path, unreadable).second;
}

// A user's copy that could not be read, or that its owner protected, is never written over: what it holds
// would be lost, and the user's protection with it. Its settings then live in memory only.
std::unique_ptr<MivoRcSimple> open_user_copy(const std::string& path, bool readonly) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return std::make_unique<MivoRcSimple>(path, readonly);
  const bool protected_file = !(status.st_mode & S_IWUSR);
  auto copy = std::make_unique<MivoRcSimple>(path, readonly || protected_file);
  if (!copy->parse()) {
    if (is_first_complaint(path, true)) g_critical("Failed to parse file %s, ignoring.", path.c_str());
    copy = std::make_unique<MivoRcSimple>(path, true);
  } else if (protected_file && !readonly && is_first_complaint(path, false)) {
    g_warning("The file %s is write-protected, so changes to its settings are not saved.", path.c_str());
  }
  return copy;
}

class MivoRcConfig final : public MivoRc {
 public:
  MivoRcConfig(MivoResourceType type, const char* resource, const std::string& user_path, bool readonly) {
    // Other processes share the file: what they write before our flush is read now, and what they write
    // after it waits for our rename. So only the entries that we change change in the file.
    if (!readonly) {
      const std::string folder = glue::take_string(g_path_get_dirname(user_path.c_str()));
      if (mivo_mkdirhier(folder.c_str(), 0700, nullptr)) lock_.emplace(user_path);
    }
    copies_.push_back(open_user_copy(user_path, readonly));
    for (const std::string& path : mivo_resource_lookup_all(type, resource)) {
      if (path == user_path) continue;
      copies_.push_back(std::make_unique<MivoRcSimple>(path, true));
      if (!copies_.back()->parse()) g_critical("Failed to parse file %s, ignoring.", path.c_str());
    }
  }

  bool flush(GError** error) override {
    if (is_readonly()) return true;
    const char* path = user().filename().c_str();
    const std::string folder = glue::take_string(g_path_get_dirname(path));
    if (!mivo_mkdirhier(folder.c_str(), 0700, nullptr) && !error)
      g_critical("Unable to create base directory %s. Saving to file %s is likely to fail.", folder.c_str(),
                 path);
    return user().flush(error);
  }

  void rollback() override { user().rollback(); }
  bool is_dirty() const override { return user().is_dirty(); }
  bool is_readonly() const override { return user().is_readonly(); }

  Names get_groups() const override {
    return *unite([](const MivoRc& copy) { return std::optional(copy.get_groups()); });
  }

  std::optional<Names> get_entries(const char* group) const override {
    return unite([group](const MivoRc& copy) { return copy.get_entries(group); });
  }

  const char* get_group() const override { return user().get_group(); }

  bool has_group(const char* group) const override {
    return std::ranges::any_of(copies_, [group](const auto& copy) { return copy->has_group(group); });
  }

  void set_group(const char* group) override {
    for (const auto& copy : copies_) copy->set_group(group);
  }

  void delete_group(const char* group) override { user().delete_group(group); }

  const char* read_entry(const char* key, bool translated) const override {
    for (const auto& copy : copies_)
      if (const char* value = copy->read_entry(key, translated)) return value;
    return nullptr;
  }

  void write_entry(const char* key, const char* value) override { user().write_entry(key, value); }
  void delete_entry(const char* key) override { user().delete_entry(key); }

 private:
  MivoRcSimple& user() const { return *copies_.front(); }

  // The names that the copies give, each at its first place; nothing when no copy answers.
  template <typename Ask>
  std::optional<Names> unite(Ask ask) const {
    std::optional<Names> all;
    glue::StringSet seen;
    for (const auto& copy : copies_) {
      const std::optional<Names> names = ask(*copy);
      if (!names) continue;
      if (!all) all.emplace();
      for (const std::string& name : *names)
        if (seen.insert(name).second) all->push_back(name);
    }
    return all;
  }

  std::optional<MivoUpdateLock> lock_;                 // while a writable copy lives
  std::vector<std::unique_ptr<MivoRcSimple>> copies_;  // the user's, then the system's in search order
};

}  // namespace

glue::Owned<MivoRc> mivo_rc_config_open(MivoResourceType type, const char* resource, bool readonly) {
  g_return_val_if_fail(resource != NULL, nullptr);
  g_return_val_if_fail(strlen(resource) > 0, nullptr);
  g_return_val_if_fail(resource[strlen(resource) - 1] != '/', nullptr);
  const auto user_path = mivo_resource_save_location(type, resource, false);
  if (!user_path) return nullptr;
  return glue::own<MivoRc>(new MivoRcConfig(type, resource, *user_path, readonly));
}
