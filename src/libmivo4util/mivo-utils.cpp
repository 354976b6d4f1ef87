/*
 * Wraps the C library and GLib for creating folders, reading regular files, finding the home and
 * user folders, and working with the environment. Reading goes in steps: the file is checked and
 * opened, then its content is read with the size from its status as a first guess. The home and
 * user folders are settled once per process and shared by the path-printing calls and by "~"
 * expansion. File and folder calls report failure through errno, which mivo_mkdirhier also turns
 * into a GError.
 */
#include "libmivo4util/mivo-utils.h"

#include <fcntl.h>
#include <glib/gi18n-lib.h>
#include <pwd.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "glue/text.h"
#include "libmivo4util/mivo-i18n.h"

namespace {

// Returns 0 or the errno value.
int make_folder(const std::string& path, mode_t mode, bool is_parent) {
  struct stat status;
  if (mkdir(path.c_str(), mode) == 0) {
    // Whatever the umask took away, the next folder has to be created in this one.
    constexpr mode_t kNeeded = S_IWUSR | S_IXUSR;
    // The mask keeps bits such as an inherited set-group-ID. With umask 0300 a parent asked for as
    // 0777 arrives as 0477 and is put back to 0777.
    if (is_parent && stat(path.c_str(), &status) == 0 && (status.st_mode & kNeeded) != kNeeded)
      chmod(path.c_str(), (status.st_mode & 07777) | kNeeded);
    return 0;
  }
  // Saved before stat() can overwrite it. Trying mkdir() first means that a folder made by another
  // process in the meantime still counts as success.
  const int reason = errno;
  if (stat(path.c_str(), &status) != 0) return reason;
  return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

G_GNUC_PRINTF(4, 0)
char* internal_get_file_r(const char* folder, char* buffer, size_t len, const char* format,
                          va_list arguments) {
  g_return_val_if_fail(buffer != NULL, nullptr);
  g_return_val_if_fail(format != NULL, nullptr);
  g_return_val_if_fail(len > 0, nullptr);
  // The path is built in full first. g_strlcpy returns the full length, so a path of 7 characters
  // fits in 8 bytes, while one of 8 gives null and leaves a shortened text in the buffer.
  const std::string path = std::string(folder) + '/' + glue::vformat(format, arguments);
  return g_strlcpy(buffer, path.c_str(), len) < len ? buffer : nullptr;
}

// The home folder of a user, or ours for the empty name.
std::optional<std::string> home_of(const std::string& user) {
  if (user.empty()) return mivo_get_homedir();
  std::vector<char> storage(1024);
  passwd entry{};
  passwd* found = nullptr;
  // ERANGE means that the entry did not fit, so the buffer doubles from 1024 until it does. An
  // unknown user ends the loop with `found` null.
  while (getpwnam_r(user.c_str(), &entry, storage.data(), storage.size(), &found) == ERANGE)
    storage.resize(storage.size() * 2);
  // pw_dir points into `storage`, so it is copied before that goes away.
  return found ? std::optional<std::string>(found->pw_dir) : std::nullopt;
}

// The "=" is part of the comparison, so HOME does not match "HOMEDIR=x". An entry "NAME=" gives an
// empty value that still hides the process's own. The result points into `environment` or the
// process environment, and lasts no longer than they do.
const char* value_of(const std::string& name, const std::vector<std::string>& environment) {
  for (const std::string& entry : environment)
    if (entry.starts_with(name + '=')) return entry.c_str() + name.size() + 1;
  return g_getenv(name.c_str());
}

}  // namespace

bool mivo_mkdirhier(const char* whole_path, mode_t mode, GError** error) {
  g_return_val_if_fail(whole_path != NULL, false);
  // Trailing slashes must go, or the loop below would create the last folder of "a/b/" as a
  // parent, with 0777 instead of `mode`.
  std::string path = whole_path;
  while (path.size() > 1 && path.ends_with('/')) path.pop_back();

  // Usually the parents exist and this one call is enough. Only ENOENT leads to the loop, which
  // for "/x/y/z" makes "/x" and "/x/y" before the last folder is tried again.
  int reason = make_folder(path, mode, false);
  if (reason == ENOENT) {
    reason = 0;
    // The search starts at 1 to skip the slash of an absolute path.
    for (size_t end = path.find('/', 1); reason == 0 && end != std::string::npos;
         end = path.find('/', end + 1))
      reason = make_folder(path.substr(0, end), 0777, true);
    if (reason == 0) reason = make_folder(path, mode, false);
  }
  if (reason == 0) return true;

  _mivo_i18n_init();
  g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(reason), _("Error creating directory '%s': %s"),
              glue::take_string(g_filename_display_name(whole_path)).c_str(), g_strerror(reason));
  // Set last, since building the message can change errno.
  errno = reason;
  return false;
}

glue::Fd mivo_open_regular_file(const char* filename, struct stat* status) {
  struct stat unwanted;
  // Has to come before the lambda, which copies the pointer.
  if (!status) status = &unwanted;
  const auto is_regular = [status](int stat_result) {
    // Only a successful stat needs an errno of its own; a failed one has already set the reason.
    if (stat_result == 0 && !S_ISREG(status->st_mode)) errno = EINVAL;
    return stat_result == 0 && S_ISREG(status->st_mode);
  };
  // Look before opening, since that alone can set a device going; look again in case of a swap.
  if (!is_regular(stat(filename, status))) return {};
  glue::Fd file(open(filename, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file || !is_regular(fstat(file.get(), status))) return {};
  return file;
}

std::optional<std::string> mivo_read_regular_file(const char* filename, struct stat* status) {
  struct stat unwanted;
  if (!status) status = &unwanted;
  const glue::Fd file = mivo_open_regular_file(filename, status);
  if (!file) return std::nullopt;
  return mivo_read_open_file(file, *status);
}

std::optional<std::string> mivo_read_open_file(const glue::Fd& file, const struct stat& status) {
  // No text that we parse is anywhere near this, but a sparse file may claim any size.
  constexpr size_t kLargest = size_t{1} << 30;
  std::string content;
  size_t length = 0;
  // The extra byte lets a file of unchanged size reach its end without growing the buffer: for 100
  // bytes, room is 101, and the second read returns 0. A file that reports size 0 starts with 1
  // byte, then 4096, then 8192.
  for (size_t room = status.st_size + 1; room <= kLargest; room = std::max<size_t>(room * 2, 4096)) {
    content.resize(room);
    while (length < room) {
      const ssize_t count = file.read(content.data() + length, room - length);
      if (count < 0) return std::nullopt;
      if (count == 0) {
        // Cuts off the unused room, also when the file has shrunk since its status was taken.
        content.resize(length);
        return content;
      }
      length += count;
    }
  }
  errno = EFBIG;
  return std::nullopt;
}

const char* mivo_get_homedir() {
  static const char* const home = [] {
    // Without a home folder the process exits, so callers never see null.
    const char* folder = g_get_home_dir();
    if (!folder) {
      g_printerr("%s: Unable to determine users home directory\n", glue::or_empty(g_get_prgname()));
      exit(EXIT_FAILURE);
    }
    return folder;
  }();
  return home;
}

const char* mivo_get_userdir() {
  // Copied because a later change to the environment could invalidate the string. It is kept until
  // the process ends.
  static const char* const folder = g_getenv("MIVO4HOME")
                                        ? g_strdup(g_getenv("MIVO4HOME"))
                                        : g_build_filename(mivo_get_homedir(), ".mivo4", nullptr);
  return folder;
}

char* mivo_get_homefile_r(char* buffer, size_t len, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  char* result = internal_get_file_r(mivo_get_homedir(), buffer, len, format, arguments);
  va_end(arguments);
  return result;
}

char* mivo_get_userfile_r(char* buffer, size_t len, const char* format, ...) {
  static std::once_flag created;
  // Tried once per process. A failure is ignored here, and shows when the caller uses the path.
  std::call_once(created, [] { (void)mivo_mkdirhier(mivo_get_userdir(), 0700, nullptr); });
  va_list arguments;
  va_start(arguments, format);
  char* result = internal_get_file_r(mivo_get_userdir(), buffer, len, format, arguments);
  va_end(arguments);
  return result;
}

std::string mivo_expand_variables(const char* command, const std::vector<std::string>& environment) {
  g_return_val_if_fail(command != NULL, std::string());
  // The test for the end of the text is needed because strchr also finds the terminating null.
  const auto end_of = [](const char* text, const char* also) {
    while (g_ascii_isalnum(*text) || (*text && strchr(also, *text))) ++text;
    return text;
  };

  std::string expanded;
  if (*command == '~') {
    const char* end = end_of(command + 1, "._-");
    // For an unknown user `command` stays put, and the loop below copies the "~" as ordinary text.
    if (const auto home = home_of({command + 1, end})) std::tie(expanded, command) = std::pair(*home, end);
  }
  while (*command) {
    const char* end = *command == '$' ? end_of(command + 1, "") : command + 1;
    const char* value = end > command + 1 ? value_of({command + 1, end}, environment) : nullptr;
    // A "$" with no name or no value is copied as it stands. With FILE=a.txt, "cp $FILE" becomes
    // "cp a.txt"; with FILE unset it is unchanged. Inserted values are not expanded again.
    expanded += value ? std::string_view(value) : std::string_view(command, end - command);
    command = end;
  }
  return expanded;
}

std::string mivo_gethostname() {
  utsname system{};
  // g_error ends the process, so there is no failure for callers to handle.
  if (uname(&system) != 0) g_error("Unable to determine your hostname: %s", g_strerror(errno));
  return system.nodename;
}

int mivo_putenv(const char* assignment) {
  const char* equals = strchr(assignment, '=');
  // Splits at the first "=": "A=b=c" sets A to "b=c", "A=" sets it to the empty string, and a bare
  // "A" removes it.
  return equals ? setenv(std::string(assignment, equals).c_str(), equals + 1, 1) : unsetenv(assignment);
}

// With `overwrite` false an existing value stays, and the call still returns 0.
int mivo_setenv(const char* name, const char* value, bool overwrite) {
  return setenv(name, value, overwrite);
}

void mivo_unsetenv(const char* name) {
  unsetenv(name);
}

const char* mivo_version_string() {
  return "4.6.2";
}
