// Running the program or launcher behind a record, and the trust in launchers.
#include <sys/stat.h>

#include "glue/glue.h"
#include "kestro-vfs/core/kestro-vfs-errors.h"
#include "kestro-vfs/core/kestro-vfs-info.h"
#include "kestro-vfs/core/kestro-vfs-launcher.h"
#include "kestro-vfs/mime/kestro-vfs-mime-handler.h"
#include "kestro-vfs/system/extra-resource.h"
#include "kestro-vfs/system/kestro-vfs-command-template.h"
#include "kestro-vfs/system/kestro-vfs-exec.h"
#include "kestro-vfs/system/kestro-vfs-monitor.h"
#include "libmivo4util/mivo-rc.h"
#include "libmivo4util/mivo-utils.h"

namespace {

struct Request {
  std::string filename;
  GdkScreen* screen;
  const KestroVfsPathList& paths;
  const char* working_directory;
};

struct Command {
  std::string command_template;
  bool expand_variables = false;
  const char* icon = nullptr;
  const char* name = nullptr;
  const char* desktop_file = nullptr;
  bool in_terminal = false;
  bool startup_notify = false;
};

bool refuse(GError** error, const char* message) {
  _kestro_vfs_set_g_error_invalid(error, message);
  return false;
}

// Empty for the working directory of this process.
std::string choose_working_directory(const Request& request) {
  if (request.working_directory) return request.working_directory;
  if (request.paths.empty()) return glue::take_string(g_path_get_dirname(request.filename.c_str()));
  KestroVfsPath* parent = kestro_vfs_path_get_parent(request.paths.front().get());
  if (!parent) return {};
  return _kestro_vfs_path_translate_dup_string(parent, KESTRO_VFS_PATH_SCHEME_FILE, nullptr).value_or("");
}

bool run(const Request& request, const Command& command, GError** error) {
  const auto argv = kestro_vfs_exec_build_argv(command.command_template.c_str(), command.expand_variables,
                                               request.paths, command.icon, command.name,
                                               command.desktop_file, command.in_terminal, error);
  return argv && kestro_vfs_exec_spawn_on_screen(
                     request.screen, glue::or_null(choose_working_directory(request)), *argv, nullptr,
                     G_SPAWN_SEARCH_PATH, command.startup_notify, command.icon, error);
}

// The command template of an application, or null; and whether variables are to be expanded in it.
std::pair<const char*, bool> read_exec(const MivoRc* entry) {
  const char* with_variables = mivo_rc_read_entry_untranslated(
      entry, "X-Ostranel-Command-Exec", mivo_rc_read_entry_untranslated(entry, "X-Ostranel-Env-Exec"));
  if (with_variables) return {with_variables, true};
  return {mivo_rc_read_entry_untranslated(entry, "Exec"), false};
}

bool run_application(const Request& request, const MivoRc* entry, GError** error) {
  const auto [exec, with_variables] = read_exec(entry);
  if (!exec) return refuse(error, _("No Exec field specified"));
  const Command command{
      .command_template = exec,
      .expand_variables = with_variables,
      .icon = mivo_rc_read_entry_untranslated(entry, "Icon"),
      .name = mivo_rc_read_entry(entry, "Name"),
      .desktop_file = request.filename.c_str(),
      .in_terminal = mivo_rc_read_bool_entry(entry, "Terminal", false),
      .startup_notify = mivo_rc_read_bool_entry(entry, "StartupNotify", false) ||
                        mivo_rc_read_bool_entry(entry, "X-KDE-StartupNotify", false),
  };
  return run(request, command, error);
}

glue::Owned<MivoRc> parse_entry(const KestroVfsLauncher& launcher) {
  auto entry = mivo_rc_simple_from_text(launcher.text);
  if (entry) mivo_rc_set_group(entry.get(), G_KEY_FILE_DESKTOP_GROUP);
  return entry;
}

bool lies_in_applications_folder(const std::string& filename) {
  for (std::string folder : extra_resource_dirs(MIVO_RESOURCE_DATA)) {
    while (folder.ends_with('/')) folder.pop_back();
    if (filename.starts_with(folder + "/applications/")) return true;
  }
  return false;
}

std::optional<std::string> local_filename(const KestroVfsInfo* info, GError** error) {
  return _kestro_vfs_path_translate_dup_string(info->path.get(), KESTRO_VFS_PATH_SCHEME_FILE, error);
}

KestroVfsTrustMarks trust_marks;

std::string sha256_of(std::string_view bytes) {
  return glue::take_string(g_compute_checksum_for_data(
      G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
}

}  // namespace

void kestro_vfs_set_trust_marks(KestroVfsTrustMarks marks) {
  trust_marks = marks;
}

std::optional<KestroVfsLauncher> kestro_vfs_launcher_read(const std::string& filename, GError** error) {
  struct stat status;
  auto text = mivo_read_regular_file(filename.c_str(), &status);
  if (!text) {
    const int reason = errno;
    _kestro_vfs_set_g_error_from_errno_format(
        error, reason, _("Failed to read \"%s\""),
        glue::take_string(g_filename_display_name(filename.c_str())).c_str());
    errno = reason;
    return std::nullopt;
  }
  const std::string digest = sha256_of(*text);
  // A link into such a folder runs what was installed there.
  const auto target = glue::take_string(realpath(filename.c_str(), nullptr));
  return KestroVfsLauncher{
      .filename = filename,
      .target = target.empty() ? filename : target,
      .text = std::move(*text),
      .identity = glue::format("%u:%ju:%ju:%s", static_cast<unsigned>(status.st_uid),
                               static_cast<uintmax_t>(status.st_dev), static_cast<uintmax_t>(status.st_ino),
                               digest.c_str()),
      .installed = lies_in_applications_folder(filename) || lies_in_applications_folder(target),
  };
}

bool kestro_vfs_launcher_equal(const KestroVfsLauncher& a, const KestroVfsLauncher& b) {
  return a.filename == b.filename && a.target == b.target && a.identity == b.identity && a.text == b.text;
}

bool kestro_vfs_launcher_is_trusted(const KestroVfsLauncher& launcher) {
  if (launcher.installed) return true;
  if (!trust_marks.holds) return false;
  // The identity is that of the file that was read, which a link leads to.
  return trust_marks.holds(launcher.filename, launcher.identity) ||
         (launcher.target != launcher.filename && trust_marks.holds(launcher.target, launcher.identity));
}

void kestro_vfs_launcher_trust(const KestroVfsLauncher& launcher) {
  if (!trust_marks.set) return;
  trust_marks.set(launcher.filename, launcher.identity);
  if (const auto path = kestro_vfs_path_new(launcher.filename, nullptr))
    kestro_vfs_monitor_feed(KESTRO_VFS_MONITOR_EVENT_CHANGED, path.get());
}

std::optional<std::string> kestro_vfs_launcher_get_command(const KestroVfsLauncher& launcher) {
  const auto entry = parse_entry(launcher);
  if (!entry) return std::nullopt;
  const std::string_view type = mivo_rc_read_entry_untranslated(entry.get(), "Type", "Application");
  const char* command = type == "Application" ? read_exec(entry.get()).first
                        : type == "Link"      ? mivo_rc_read_entry_untranslated(entry.get(), "URL")
                                              : nullptr;
  return command ? std::optional<std::string>(command) : std::nullopt;
}

bool kestro_vfs_launcher_run(const KestroVfsLauncher& launcher, GdkScreen* screen,
                             const KestroVfsPathList& path_list, const char* working_directory,
                             GError** error) {
  g_return_val_if_fail(screen == nullptr || GDK_IS_SCREEN(screen), false);
  g_return_val_if_fail(working_directory == nullptr || g_path_is_absolute(working_directory), false);
  const auto entry = parse_entry(launcher);
  if (!entry) return refuse(error, _("Failed to parse file"));

  const Request request{launcher.filename, screen, path_list, working_directory};
  const std::string_view type = mivo_rc_read_entry_untranslated(entry.get(), "Type", "Application");
  if (type == "Application") return run_application(request, entry.get(), error);
  if (type != "Link") return refuse(error, _("Invalid desktop file"));
  const char* url = mivo_rc_read_entry_untranslated(entry.get(), "URL");
  if (!url) return refuse(error, _("No URL field specified"));
  return kestro_vfs_mime_open_URI(url, screen, error);
}

bool kestro_vfs_info_execute(const KestroVfsInfo* info, GdkScreen* screen, const KestroVfsPathList& path_list,
                             const char* working_directory, GError** error) {
  g_return_val_if_fail(info != nullptr, false);
  g_return_val_if_fail(screen == nullptr || GDK_IS_SCREEN(screen), false);
  g_return_val_if_fail(working_directory == nullptr || g_path_is_absolute(working_directory), false);
  const auto filename = local_filename(info, error);
  if (!filename) return false;
  if (!_kestro_vfs_info_is_launcher(info)) {
    const Request request{*filename, screen, path_list, working_directory};
    return run(request, {.command_template = kestro_vfs_command_template_quote(*filename) + " %F"}, error);
  }

  const auto launcher = kestro_vfs_launcher_read(*filename, error);
  if (!launcher) return false;
  if (!kestro_vfs_launcher_is_trusted(*launcher)) {
    g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_PERM, _("The launcher \"%s\" is not trusted"),
                glue::take_string(g_filename_display_name(filename->c_str())).c_str());
    return false;
  }
  return kestro_vfs_launcher_run(*launcher, screen, path_list, working_directory, error);
}
