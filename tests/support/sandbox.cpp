/*
 * Gives a test a folder tree of its own and points the environment at it. create_sandbox builds
 * the tree and sets the variables in the calling process, from which the test process inherits
 * them. One of these variables holds the root folder: it marks a process as inside a sandbox, and
 * the path functions build on it. The file helpers resolve their names through path(), below the
 * work folder. remove_sandbox takes the root that create_sandbox returned.
 */
#include "support/sandbox.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <filesystem>

#include "glue/fd.h"
#include "glue/glue.h"

namespace fs = std::filesystem;

namespace test {
namespace {

constexpr const char* kRootVariable = "OSTRANEL_TEST_SANDBOX";
constexpr uid_t kNobody = 65534;

// The variable must be set, since a path cannot be built from null.
fs::path root() {
  return g_getenv(kRootVariable);
}

// An empty name gives the folder without a trailing slash. An absolute name replaces the folder
// altogether, so "/x" stays "/x".
std::string below(const fs::path& folder, std::string_view relative) {
  return relative.empty() ? folder : folder / relative;
}

std::string with_parents(std::string_view name) {
  std::string absolute = path(name);
  fs::create_directories(fs::path(absolute).parent_path());
  return absolute;
}

// The sanitizers split their options at spaces and colons, except within quotes.
std::string sanitizer_value(const std::string& file_name) {
  // Double quotes unless the name holds one: a"b is put in single quotes, while a name with both
  // kinds ends the program.
  const char quote = file_name.find('"') == std::string::npos ? '"' : '\'';
  if (file_name.find(quote) != std::string::npos)
    g_error("The sanitizers cannot be given a file whose name holds both kinds of quotes: %s",
            file_name.c_str());
  return quote + file_name + quote;
}

}  // namespace

std::string path(std::string_view relative) {
  return below(root() / "work", relative);
}

std::string home(std::string_view relative) {
  return below(root() / "home", relative);
}

// Only names the place; create_sandbox does not make this folder.
std::string private_path(std::string_view relative) {
  return below(root() / "private", relative);
}

std::string source_path(std::string_view relative) {
  return below(SOURCE_DIR, relative);
}

std::string build_path(std::string_view relative) {
  return below(BUILD_DIR, relative);
}

std::string quote(std::string_view text) {
  return glue::take_string(g_shell_quote(std::string(text).c_str()));
}

std::string uri(std::string_view absolute) {
  glue::Error error;
  std::string uri = glue::take_string(g_filename_to_uri(std::string(absolute).c_str(), nullptr, error.out()));
  EXPECT_FALSE(uri.empty()) << absolute << ": " << error.message();
  return uri;
}

std::string write_file(std::string_view name, std::string_view content, mode_t mode) {
  std::string absolute = with_parents(name);
  glue::Fd file(open(absolute.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
  // The umask cuts the mode given to open, and an existing file keeps its old one, so fchmod sets
  // it exactly: 0666 under umask 022 would otherwise become 0644. Writing comes before that and
  // uses the open descriptor, so even a mode of 0400 works. Closing is checked too, as it can
  // report a failed write.
  EXPECT_TRUE(file && file.write_all(content) && fchmod(file.get(), mode) == 0 && file.close())
      << absolute << ": " << g_strerror(errno);
  return absolute;
}

std::string make_folder(std::string_view name) {
  fs::create_directories(path(name));
  return path(name);
}

std::string make_link(std::string_view name, std::string_view target) {
  // The target is stored as given: it may be missing, and a relative one counts from the link's
  // own folder.
  fs::create_symlink(target, with_parents(name));
  return path(name);
}

std::string read_file(std::string_view name) {
  char* content = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path(name).c_str(), &content, &length, nullptr)) return "<unreadable>";
  // The length keeps zeros within the content. The temporary owner lives until the string has its
  // copy.
  return {glue::own(content).get(), length};
}

bool exists(std::string_view name) {
  struct stat status;
  // A link counts as existing even when its target does not.
  return lstat(path(name).c_str(), &status) == 0;
}

std::vector<std::string> list_folder(std::string_view name) {
  std::vector<std::string> names;
  std::error_code ignored;
  // A folder that cannot be opened gives an empty list.
  for (const auto& entry : fs::directory_iterator(path(name), ignored))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void drop_privileges(std::initializer_list<std::string> kept_by_root) {
  if (geteuid() != 0) return;
  // Ownership must change while the process is still root. The -h option, like lchown below,
  // changes links themselves and not what they point to.
  ASSERT_EQ(run({"chown", "-hR", glue::format("%u:%u", kNobody, kNobody), root()}).status, 0);
  for (const std::string& name : kept_by_root) ASSERT_EQ(lchown(path(name).c_str(), 0, 0), 0) << name;
  // The user goes last, because without root the process could no longer change its groups.
  if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
    g_error("Cannot drop privileges: %s", g_strerror(errno));
  // Changing user hides the process from LeakSanitizer.
  prctl(PR_SET_DUMPABLE, 1);
}

void limit_file_size(long bytes) {
  // With the signal ignored, a write beyond the limit fails with EFBIG instead of killing the
  // process.
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // Only the soft limit moves, so that a negative number can raise it again, up to the hard limit.
  limit.rlim_cur = bytes < 0 ? limit.rlim_max : bytes;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

void use_messages_locale(const char* name) {
  // Only the name matters to lookups of translations, so the C library's own locale can play the part.
  const std::string folder = root() / "locales";
  // The folder is absolute, so path() leaves it alone and the link lands in "locales", beside the
  // work folder.
  make_link(folder + "/" + name, "/usr/lib/locale/C.utf8");
  // Must precede setlocale, which looks for the locale in this folder.
  g_setenv("LOCPATH", folder.c_str(), TRUE);
  g_setenv("LC_MESSAGES", name, TRUE);
  ASSERT_NE(setlocale(LC_MESSAGES, name), nullptr) << name;
}

Output run(const std::vector<std::string>& command) {
  char* out = nullptr;
  char* err = nullptr;
  int status = -1;
  glue::Error error;
  EXPECT_TRUE(g_spawn_sync(nullptr, glue::Strv(command).get(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                           &out, &err, &status, error.out()))
      << error.message();
  // The status is -1 both for a program that a signal ended and for one that could not be started,
  // as the initial -1 does not count as a normal exit.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, glue::take_string(out), glue::take_string(err)};
}

pid_t spawn(const std::vector<std::string>& command) {
  GPid child = 0;
  glue::Error error;
  // GLib leaves the ended child alone, so the caller has to wait for it; until then it remains a
  // zombie.
  EXPECT_TRUE(g_spawn_async(nullptr, glue::Strv(command).get(), nullptr,
                            G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &child,
                            error.out()))
      << error.message();
  return child;
}

std::string create_sandbox() {
  // Kept from the first call, before TMPDIR points into a sandbox, so that later sandboxes lie
  // beside the first. Links are resolved, so names compare equal to those that programs report
  // after resolving them.
  static const std::string kTemporary = fs::canonical(g_get_tmp_dir());
  std::string folder = kTemporary + "/ostranel-test-XXXXXX";
  // Replaces the six X in place, so the string then holds the real name.
  if (!mkdtemp(folder.data())) g_error("Cannot create %s: %s", folder.c_str(), g_strerror(errno));
  for (const char* name : {"/work", "/home", "/tmp", "/etc"}) fs::create_directory(folder + name);
  for (const std::string name : {"/leaks.supp", "/threads.supp"})
    fs::copy_file(source_path("tests/support" + name), folder + name);

  const std::pair<const char*, std::string> settings[] = {
      {kRootVariable, folder},
      {"HOME", folder + "/home"},
      {"TMP", folder + "/tmp"},
      {"TMPDIR", folder + "/tmp"},
      {"XDG_CACHE_HOME", folder + "/home/.cache"},
      {"XDG_CONFIG_HOME", folder + "/home/.config"},
      {"XDG_DATA_HOME", folder + "/home/.local/share"},
      {"XDG_CONFIG_DIRS", folder + "/etc"},
      {"XDG_DATA_DIRS", "/usr/share"},
      // The sandbox's own locale, whatever the desktop's region settings say, but one that can show any name.
      {"LANG", "C.UTF-8"},
      {"TZ", "UTC"},
      {"G_SLICE", "always-malloc"},
      {"GIO_USE_VFS", "local"},
      {"GIO_USE_VOLUME_MONITOR", "unix"},
      {"GTK_IM_MODULE", "gtk-im-context-simple"},
      {"NO_AT_BRIDGE", "1"},
      {"LSAN_OPTIONS", "print_suppressions=0:suppressions=" + sanitizer_value(folder + "/leaks.supp")},
      {"TSAN_OPTIONS", "suppressions=" + sanitizer_value(folder + "/threads.supp")},
      {"UBSAN_OPTIONS", "print_stacktrace=1"},
  };
  for (const auto& [name, value] : settings) g_setenv(name, value.c_str(), TRUE);
  // Any LC_ variable would override LANG for its category, and LC_ALL for all of them.
  for (const std::string& name : glue::take_strings(g_listenv()))
    if (name.starts_with("LC_")) g_unsetenv(name.c_str());
  // The display and the bus address would lead to the user's own session, and LANGUAGE would
  // override the locale in the choice of translations.
  for (const char* name :
       {"DISPLAY", "LANGUAGE", "GTK_MODULES", "GTK2_RC_FILES", "DBUS_SESSION_BUS_ADDRESS", "OSTRANEL_PREFIX"})
    g_unsetenv(name);
  return folder;
}

void remove_sandbox(const std::string& root) {
  // Tests leave folders that nobody may enter, and trees deeper than a path can name.
  if (geteuid() != 0) run({"chmod", "-R", "u+rwX", root});
  // Anything mounted within the sandbox is left out, so its files survive.
  run({"rm", "-rf", "--one-file-system", root});
}

// The answer turns true in the supervising process as well once it has called create_sandbox, so
// main asks before that.
bool inside_sandbox() {
  return g_getenv(kRootVariable) != nullptr;
}

}  // namespace test
