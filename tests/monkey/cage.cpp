#include "monkey/cage.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "glue/glue.h"
#include "monkey/scene.h"
#include "support/sandbox.h"

namespace fs = std::filesystem;

namespace monkey {
namespace {

constexpr uid_t kNobody = 65534;

constexpr const char* kLent[] = {
    "/dev/null",
    "/dev/urandom",
    "/etc/fonts",
    "/etc/group",
    "/etc/gtk-2.0",
    "/etc/ld.so.cache",
    "/etc/passwd",
    "/usr/lib/locale",
    "/usr/lib/" LIBRARY_ARCHITECTURE,
    "/usr/lib64",
    "/usr/bin/sh",
    "/usr/bin/zip",
    "/usr/share/X11",
    "/usr/share/fonts",
    "/usr/share/fontconfig",
    "/usr/share/icons",
    "/usr/share/mime",
    "/usr/share/pixmaps",
    "/var/cache/fontconfig",
};

constexpr const char* kStandIns[] = {"mutt", "sensible-browser", "viewer", "xterm"};

// Reads errno, so the result has to come straight from the failing call. Only negative results
// count as failures.
void check(long result, const std::string& step) {
  if (result < 0) g_error("Cannot cage the monkey: %s: %s", step.c_str(), g_strerror(errno));
}

// Names begin with a slash and are simply appended: "/tmp" becomes the cage's tmp, and an empty
// name is the root of the cage.
std::string outside(const std::string& name) {
  return test::path("cage") + name;
}

void unshare_mounts() {
  // Read before unshare, because in a new user namespace without a mapping the IDs would read as
  // the overflow ones.
  const uid_t user = getuid();
  const gid_t group = getgid();
  // An ordinary user needs a user namespace to be allowed to mount; root does not.
  check(unshare(CLONE_NEWNS | (user == 0 ? 0 : CLONE_NEWUSER)), "unshare");
  if (user != 0) {
    // The kernel accepts an unprivileged gid_map only after setgroups has been denied, so this
    // order is fixed.
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << glue::format("%u %u 1", user, user);
    std::ofstream("/proc/self/gid_map") << glue::format("%u %u 1", group, group);
  }
  // Where the system's mounts are shared, those made later would otherwise spread out of this
  // namespace.
  check(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), "private mounts");
}

void mount_memory(const std::string& name, const char* options) {
  check(mount("tmpfs", outside(name).c_str(), "tmpfs", MS_NOSUID, options), name);
}

void lend(const std::string& name) {
  if (!fs::exists(name)) return;
  // A bind mount needs an existing target of the same kind, a folder for a folder and a file for a
  // file. Names that the system lacks were skipped above.
  const std::string place =
      fs::is_directory(name) ? test::make_folder(outside(name)) : test::write_file(outside(name));
  check(mount(name.c_str(), place.c_str(), nullptr, MS_BIND | MS_REC, nullptr), name);
}

void install(const std::string& source, const std::string& name) {
  fs::create_directories(fs::path(outside(name)).parent_path());
  fs::copy(source, outside(name), fs::copy_options::recursive);
}

// System calls only, since the C library does not know of a process that came from a bare clone.
void enter(const std::string& root) {
  if (chroot(root.c_str()) != 0 || chdir("/") != 0) _exit(126);
  // The groups go first and the user last, since without root's rights the other two calls would
  // be refused.
  if (getuid() == 0 &&
      (syscall(SYS_setgroups, 0, nullptr) || syscall(SYS_setgid, kNobody) || syscall(SYS_setuid, kNobody)))
    _exit(126);
  // Comes after the change of IDs, because the kernel clears this setting when they change.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
}

std::vector<std::string> environment() {
  std::vector<std::string> settings{
      "PATH=/usr/bin:/opt/bin",
      "LANG=C.UTF-8",
      "HOME=" + kHome,
      "XDG_CACHE_HOME=" + kSettings + "/cache",
      "XDG_CONFIG_HOME=" + kSettings + "/config",
      "XDG_DATA_HOME=" + kSettings + "/data",
      "GTK_MODULES=/opt/probe.so",
      "LSAN_OPTIONS=exitcode=0:print_suppressions=0:suppressions=/opt/leaks.supp",
      glue::format("ASAN_OPTIONS=handle_abort=1:handle_sigtrap=1:quarantine_size_mb=64:%s",
                   glue::or_empty(g_getenv("ASAN_OPTIONS"))),
  };
  for (const char* name : {"DISPLAY", "G_SLICE", "GIO_USE_VFS", "GIO_USE_VOLUME_MONITOR", "GTK_IM_MODULE",
                           "NO_AT_BRIDGE", "TZ", "UBSAN_OPTIONS"})
    settings.push_back(glue::format("%s=%s", name, g_getenv(name)));
  return settings;
}

}  // namespace

void build_cage() {
  unshare_mounts();
  test::make_folder(outside(""));
  mount_memory("", "mode=755");

  for (const char* name : kLent) lend(name);
  // The targets are relative, as in "usr/bin", so they lead to the cage's own /usr.
  for (const std::string name : {"/bin", "/lib", "/lib64"}) test::make_link(outside(name), "usr" + name);
  // These are the mount points for later, which can no longer be created once the root is
  // read-only.
  for (const char* name : {"/home", "/proc", "/tmp"}) test::make_folder(outside(name));
  for (const std::string name : kStandIns) test::write_file(outside("/usr/bin/" + name), "#!/bin/sh\n", 0755);
  install(test::build_path("bin"), "/opt/bin");
  install(test::build_path("share"), "/opt/share");
  install(test::build_path("tests/libmonkey-probe.so"), "/opt/probe.so");
  install(test::source_path("tests/support/leaks.supp"), "/opt/leaks.supp");

  // Set after everything is in place, and recursively, so that it reaches the bind mounts and not
  // just the tmpfs. Mounts made afterwards by clean_cage stay writable.
  mount_attr read_only{.attr_set = MOUNT_ATTR_RDONLY | MOUNT_ATTR_NOSUID};
  check(mount_setattr(AT_FDCWD, outside("").c_str(), AT_RECURSIVE, &read_only, sizeof read_only),
        "read-only");
}

void clean_cage() {
  // The results are ignored, since nothing is mounted there the first time. Detaching works even
  // while a process still uses the folder.
  for (const char* name : {"/home", "/tmp"}) umount2(outside(name).c_str(), MNT_DETACH);
  mount_memory("/home", "size=400m");
  mount_memory("/tmp", "size=1m");
}

pid_t fork_in_cage(const std::function<void()>& work) {
  const pid_t child = fork();
  check(child, "fork");
  if (child > 0) return child;
  enter(outside(""));
  work();
  // Skips the exit handlers and stream buffers that were inherited from the parent.
  _exit(0);
}

pid_t start_in_cage(const std::vector<std::string>& arguments, const glue::Fd& probe,
                    const glue::Fd& output) {
  // All strings and arrays are built before the clone, so that the child need not allocate memory.
  std::vector<std::string> command{"/opt/bin/Ostranel"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const std::vector<std::string> settings = environment();
  glue::Strv argv(command);
  glue::Strv envp(settings);
  const std::string root = outside("");
  const std::string proc = outside("/proc");

  // With a list of processes of its own, because /proc/<process>/root would be a way out.
  const long child = syscall(SYS_clone, CLONE_NEWPID | CLONE_NEWNS | SIGCHLD, 0, 0, 0, 0);
  check(child, "clone");
  if (child > 0) return static_cast<pid_t>(child);

  // Has to be mounted by the child to show the new process list, and before enter, which changes
  // the root and gives up the rights.
  if (mount("proc", proc.c_str(), "proc", MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr)) _exit(126);
  enter(root);
  dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
  dup2(output.get(), STDOUT_FILENO);
  dup2(output.get(), STDERR_FILENO);
  dup2(probe.get(), kProbeDescriptor);
  // A descriptor opened outside could survive both the chroot and the exec.
  close_range(kProbeDescriptor + 1, ~0U, 0);
  if (chdir(kHome.c_str()) == 0) execve(command.front().c_str(), argv.get(), envp.get());
  _exit(127);
}

}  // namespace monkey
