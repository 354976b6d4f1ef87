/*
 * Answers which applications open a type, from the defaults and cache lists of each data
 * directory, and records the user's own choices and launchers. The lists are read on first use and
 * again when a watch reports a change, while applications are loaded by id when needed and then
 * kept. Both are guarded by lock_. The changed_ callback runs only after the lock is released, so
 * that it may query again. Changes made here also reach the lists in memory directly, without
 * waiting for a watch.
 */
#include "kestro-vfs/mime/kestro-vfs-mime-associations.h"

#include <algorithm>

#include "glue/glue.h"
#include "kestro-vfs/mime/kestro-vfs-mime-cleaner.h"
#include "kestro-vfs/system/extra-resource.h"
#include "kestro-vfs/system/kestro-internal-command.h"
#include "libmivo4util/mivo-atomic-file.h"
#include "libmivo4util/mivo-utils.h"

namespace {

constexpr guint kCleanerIntervalMs = 5 * 60 * 1000;

// The tidier is a command of the program itself.
bool start_cleaner() {
  (void)kestro_spawn_async(nullptr, {kKestroVfsMimeCleanerCommand}, nullptr, G_SPAWN_DEFAULT, nullptr,
                           nullptr);
  // Keeps the timer running. A failed start is ignored, and the next interval tries again.
  return true;
}

std::optional<std::string> launcher_folder(GError** error) {
  auto folder = mivo_resource_save_location(MIVO_RESOURCE_DATA, "applications/", true);
  if (!folder) glue::set_errno_error(error, ENOTDIR);
  // Callers add the slash themselves, and add_launcher() counts on exactly one when it cuts the
  // desktop id out of the file name.
  if (folder && folder->ends_with('/')) folder->pop_back();
  return folder;
}

// The file's base name becomes a desktop id, so it takes only what a list can hold.
std::string unused_launcher_name(const std::string& folder, std::string name) {
  const auto unfit = [](char c) { return c == '/' || !_kestro_vfs_mime_list_can_hold_in_id(c); };
  std::replace_if(name.begin(), name.end(), unfit, '_');

  std::string file_name = glue::format("%s/%s-usercreated.desktop", folder.c_str(), name.c_str());
  struct stat status;
  // For "app" this tries "app-usercreated.desktop", then "app-usercreated-1.desktop" and so on.
  // With lstat even a dangling symbolic link counts as a taken name.
  for (unsigned number = 1; lstat(file_name.c_str(), &status) == 0; ++number)
    file_name = glue::format("%s/%s-usercreated-%u.desktop", folder.c_str(), name.c_str(), number);
  return file_name;
}

// A raw line break would end the value, and what follows it would be read as another line of the
// entry. It is written as a backslash and a letter instead.
std::string on_one_line(const char* value) {
  const std::string without_feeds = glue::join(glue::split(value, "\n"), "\\n");
  return glue::join(glue::split(without_feeds, "\r"), "\\r");
}

bool check_argument(bool valid, GError** error) {
  if (!valid) glue::set_errno_error(error, EINVAL);
  return valid;
}

}  // namespace

void KestroVfsMimeAssociations::load_lists() {
  // A filled defaults_ marks the lists as loaded. Callers hold lock_, so the lists are set up only
  // once.
  if (!defaults_.empty()) return;
  // The order of the directories is the order of precedence. The first one's lists are also those
  // that set_default() writes and launchers_changed() reads again.
  for (const std::string& directory : extra_resource_dirs(MIVO_RESOURCE_DATA)) {
    add_list(defaults_, directory + "/applications/defaults.list");
    add_list(caches_, directory + "/applications/mimeinfo.cache");
  }
  cleaner_timer_ = glue::timeout(G_PRIORITY_LOW, kCleanerIntervalMs, start_cleaner);
}

void KestroVfsMimeAssociations::add_list(ListFiles& files, const std::string& file_name) {
  // The watch keeps a reference to this element, so ListFiles must leave its elements in place as
  // it grows.
  ListFile& file = files.emplace_back();
  file.file_name = file_name;
  if (&files == &defaults_) file.group = kKestroVfsMimeDefaultsGroup;
  // A file name that gives no path goes without a watch, but is still read once below.
  if (const auto path = kestro_vfs_path_new(file_name, nullptr)) {
    file.watch = KestroVfsWatch::file(path.get(), [this, &file, is_cache = &files == &caches_](auto...) {
      {
        // The lock covers only this inner block, since changed_ may lead back into methods that
        // take it.
        const std::lock_guard guard(lock_);
        reload(file);
        // A new cache can mean that applications came, went or were altered, so they are loaded
        // afresh. A change of defaults only affects which ids are listed and in what order.
        if (is_cache) applications_.clear();
      }
      if (changed_) changed_();
    });
  }
  reload(file);
}

// Puts the names in a list into the form that desktop_ids() looks up, so that both sides use the
// same key.
std::string KestroVfsMimeAssociations::canonical_name(const std::string& type) {
  return kestro_vfs_mime_info_get_name(types_.intern(type.c_str()));
}

std::optional<KestroVfsMimeList> KestroVfsMimeAssociations::read_list(const ListFile& file, GError** error) {
  return _kestro_vfs_mime_list_read(
      file.file_name, file.group, [this](const std::string& type) { return canonical_name(type); }, error);
}

void KestroVfsMimeAssociations::reload(ListFile& file) {
  // A file that is missing or unreadable counts as an empty list, and its earlier entries are
  // dropped.
  file.entries = read_list(file, nullptr).value_or(KestroVfsMimeList());
}

// Nearest type first: each type's defaults, then what merely supports it, then the same for its parents.
std::vector<std::string> KestroVfsMimeAssociations::desktop_ids(KestroVfsMimeInfo* info) {
  load_lists();
  std::vector<std::string> ids;
  for (KestroVfsMimeInfo* type : types_.with_ancestors(info)) {
    // The defaults of all directories come before any cache, so a default from the last directory
    // still beats mere support listed in the first. An id may turn up more than once; the callers
    // cope with that.
    for (const ListFiles* files : {&defaults_, &caches_}) {
      for (const ListFile& file : *files) {
        const auto entry = file.entries.find(kestro_vfs_mime_info_get_name(type));
        if (entry != file.entries.end()) ids.insert(ids.end(), entry->second.begin(), entry->second.end());
      }
    }
  }
  return ids;
}

KestroVfsMimeApplication* KestroVfsMimeAssociations::find_application(const std::string& desktop_id) {
  // A failed load leaves a null in the slot, so the next call tries again. The pointer returned
  // belongs to the cache, which may be cleared once lock_ is released, so callers retain it while
  // they hold the lock.
  auto& application = applications_[desktop_id];
  if (!application) application = kestro_vfs_mime_application_new_from_desktop_id(desktop_id.c_str());
  return application.get();
}

KestroVfsMimeApplicationList KestroVfsMimeAssociations::applications(KestroVfsMimeInfo* info) {
  const std::lock_guard guard(lock_);
  KestroVfsMimeApplicationList found;
  glue::StringSet commands;
  for (const std::string& id : desktop_ids(info)) {
    KestroVfsMimeApplication* application = find_application(id);
    if (!application) continue;
    // Entries that share a command would look like the same application twice. The first one, from
    // the nearest type, is kept.
    if (commands.emplace(kestro_vfs_mime_handler_get_command(KESTRO_VFS_MIME_HANDLER(application))).second)
      found.push_back(glue::retain(application));
  }
  return found;
}

glue::Ref<KestroVfsMimeApplication> KestroVfsMimeAssociations::default_application(KestroVfsMimeInfo* info) {
  const std::lock_guard guard(lock_);
  for (const std::string& id : desktop_ids(info)) {
    // An id that no longer loads, say because its program is gone, is passed over in favour of the
    // next one.
    if (KestroVfsMimeApplication* application = find_application(id)) return glue::retain(application);
  }
  return nullptr;
}

bool KestroVfsMimeAssociations::set_default(KestroVfsMimeInfo* info, const std::string& desktop_id,
                                            GError** error) {
  const char* type = kestro_vfs_mime_info_get_name(info);
  // Checked before anything is touched, because the list format could not hold such an id or type.
  if (!check_argument(
          _kestro_vfs_mime_list_can_hold_id(desktop_id) && _kestro_vfs_mime_list_can_hold_type(type), error))
    return false;

  {
    const std::lock_guard guard(lock_);
    load_lists();
    ListFile& file = defaults_.front();
    if (!mivo_mkdirhier(glue::own(g_path_get_dirname(file.file_name.c_str())).get(), 0700, error))
      return false;

    // Another process may have set a default that the monitor has not reported yet.
    auto entries = read_list(file, error);
    // Unlike in reload(), a failed read is not taken for an empty list here. The call ends with
    // the file and the entries in memory unchanged.
    if (!entries) return false;
    auto& ids = (*entries)[type];
    // Removing the id first moves it to the front without a duplicate: choosing c in a, b, c gives
    // c, a, b.
    std::erase(ids, desktop_id);
    ids.insert(ids.begin(), desktop_id);
    file.entries = std::move(*entries);
    const auto canonical = [this](const std::string& name) { return canonical_name(name); };
    if (!_kestro_vfs_mime_list_set_defaults(file.file_name, type, file.entries[type], canonical, error))
      return false;
  }
  // Reached only after a successful write, and with the lock already released.
  if (changed_) changed_();
  return true;
}

// Callers list the applications again at once, well before the monitor would tell.
void KestroVfsMimeAssociations::launchers_changed() {
  {
    const std::lock_guard guard(lock_);
    // Drops the loaded applications, so that an id whose file has come or gone is looked up again.
    applications_.clear();
    // Before the first query no list is loaded, and there is nothing to read again.
    if (!caches_.empty()) reload(caches_.front());
  }
  if (changed_) changed_();
}

glue::Ref<KestroVfsMimeApplication> KestroVfsMimeAssociations::add_launcher(KestroVfsMimeInfo* info,
                                                                            const char* name,
                                                                            const char* exec,
                                                                            GError** error) {
  const char* type = kestro_vfs_mime_info_get_name(info);
  if (!check_argument(_kestro_vfs_mime_list_can_hold_type(type), error)) return nullptr;
  const auto folder = launcher_folder(error);
  if (!folder) return nullptr;

  const std::string file_name = unused_launcher_name(*folder, name);
  const std::string content = glue::format(
      "[Desktop Entry]\n"
      "Encoding=UTF-8\n"
      "Type=Application\n"
      "NoDisplay=true\n"
      "Name=%s\n"
      "Exec=%s\n"
      "MimeType=%s\n",
      on_one_line(name).c_str(), on_one_line(exec).c_str(), type);
  // The order matters: the entry must be on disk before the folder's cache is updated, and the
  // cache must be updated before launchers_changed() reads it.
  if (!mivo_replace_file(file_name, content, error)) return nullptr;
  if (!_kestro_vfs_mime_list_update_cache(*folder, error)) return nullptr;
  launchers_changed();

  // What follows the folder and its slash: "/d/applications/app-usercreated.desktop" gives
  // "app-usercreated.desktop".
  const std::string desktop_id = file_name.substr(folder->size() + 1);
  auto application = kestro_vfs_mime_application_new_from_file(file_name.c_str(), desktop_id.c_str());
  // The constructor reports no reason, so the error is set here. One way to get here is a command
  // whose program is not installed.
  if (!application) {
    g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_IO, _("Failed to load application from file %s"),
                glue::own(g_filename_display_name(file_name.c_str())).get());
  }
  return application;
}

bool KestroVfsMimeAssociations::remove_launcher(const char* desktop_id, GError** error) {
  // An id comes from a list, where it could be made to lead out of the folder.
  if (!check_argument(!strchr(desktop_id, '/'), error)) return false;
  const auto folder = launcher_folder(error);
  if (!folder) return false;

  const std::string file_name = *folder + "/" + desktop_id;
  if (unlink(file_name.c_str()) != 0) {
    // Taken at once, since the calls that build the message could change errno.
    const char* reason = g_strerror(errno);
    g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Failed to remove \"%s\": %s"),
                glue::own(g_filename_display_name(file_name.c_str())).get(), reason);
    return false;
  }
  const bool updated = _kestro_vfs_mime_list_update_cache(*folder, error);
  // Runs even if the cache update failed, because the file is gone either way; the failure is
  // still returned.
  launchers_changed();
  return updated;
}
