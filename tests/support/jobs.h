// For tests of file operations: whole trees as values, a second file system, and running a job to its end.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/fanotify.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "glue/fd.h"
#include "kestro-vfs/jobs/kestro-vfs-operations.h"
#include "support/vfs.h"

namespace test {

// Relative names with their content. "-> x" is a link to x, and an empty folder's name ends in "/".
using Tree = std::map<std::string, std::string>;

// An empty folder stands for the work folder.
inline void write_tree(const std::string& folder, const Tree& tree) {
  for (const auto& [relative, content] : tree) {
    const std::string name = folder.empty() ? relative : folder + "/" + relative;
    if (name.ends_with('/'))
      make_folder(name);
    else if (content.starts_with("-> "))
      make_link(name, content.substr(3));
    else
      write_file(name, content);
  }
}

inline Tree read_tree(const std::string& folder) {
  namespace fs = std::filesystem;
  Tree tree;
  std::error_code missing;
  for (const auto& entry : fs::recursive_directory_iterator(path(folder), missing)) {
    const std::string name = entry.path().string().substr(path(folder).size() + 1);
    if (entry.is_symlink())
      tree[name] = "-> " + fs::read_symlink(entry).string();
    else if (!entry.is_directory())
      tree[name] = entry.is_regular_file() ? read_file(entry.path().string()) : "<special>";
    else if (fs::is_empty(entry))
      tree[name + "/"] = "";
  }
  return tree;
}

// A chain of 100 folders with names of 100 bytes, whose absolute names pass what the system takes in one
// name (as in 10,000 bytes), with the file "bottom" at its end. Made and read by descriptor, as nothing
// else reaches it.
constexpr int kDeepLevels = 100;

inline glue::Fd open_deep_folder(std::string_view top, int levels, bool create) {
  glue::Fd folder(open(path(top).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  const std::string name(100, 'd');
  for (int level = 0; folder && level < levels; ++level) {
    if (create) mkdirat(folder.get(), name.c_str(), 0755);
    folder = glue::Fd(openat(folder.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  return folder;
}

inline void write_deep_tree(std::string_view top, std::string_view content = "deep") {
  make_folder(top);
  const glue::Fd folder = open_deep_folder(top, kDeepLevels, true);
  const glue::Fd file(openat(folder.get(), "bottom", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  ASSERT_TRUE(file && file.write_all(content)) << g_strerror(errno);
}

// The status of the file at the end of the chain, or of a folder of it (levels from the top).
inline std::optional<struct stat> deep_status(std::string_view top, int levels = kDeepLevels,
                                              const char* name = "bottom") {
  const glue::Fd folder = open_deep_folder(top, levels, false);
  struct stat status;
  if (!folder || fstatat(folder.get(), name, &status, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return status;
}

inline std::string read_deep_file(std::string_view top) {
  const glue::Fd folder = open_deep_folder(top, kDeepLevels, false);
  const glue::Fd file(folder ? openat(folder.get(), "bottom", O_RDONLY | O_CLOEXEC) : -1);
  char buffer[64];
  const ssize_t count = file ? file.read(buffer, sizeof buffer) : -1;
  return count < 0 ? "<missing>" : std::string(buffer, count);
}

// Makes a name in the work folder lead to another file system: a new one of that size where mounting is
// allowed, else a folder in /dev/shm. Create it before the first job, whose threads must see the mount.
class OtherFileSystem {
 public:
  explicit OtherFileSystem(const std::string& name, size_t bytes = 64 << 20) : place_(make_folder(name)) {
    is_small_ = unshare(CLONE_NEWNS) == 0 &&
                mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                mount("tmpfs", place_.c_str(), "tmpfs", 0, glue::format("size=%zu", bytes).c_str()) == 0;
    if (is_small_) return;
    std::string shared = "/dev/shm/ostranel-test-XXXXXX";
    EXPECT_TRUE(mkdtemp(shared.data())) << g_strerror(errno);
    chmod(shared.c_str(), 0777);
    rmdir(place_.c_str());
    make_link(place_, shared);
    place_ = shared;
  }
  OtherFileSystem(const OtherFileSystem&) = delete;
  OtherFileSystem& operator=(const OtherFileSystem&) = delete;
  ~OtherFileSystem() {
    if (is_small_) return;
    run({"chmod", "-R", "u+rwX", place_});
    run({"rm", "-rf", place_});
  }

  // Whether it is a mount that really fills up at the size asked for.
  bool is_small() const { return is_small_; }

 private:
  std::string place_;
  bool is_small_ = false;
};

// Holds the first read of a file, by whichever process, until `meanwhile` has run on the main loop: for
// what another program does while a job is in the middle of copying the file. Watching reads takes the
// right to administer the system; without it, holds() is false.
class FirstRead {
 public:
  FirstRead(std::string_view name, std::function<void()> meanwhile) : meanwhile_(std::move(meanwhile)) {
    gate_ = glue::Fd(fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_CLOEXEC));
    if (gate_ && fanotify_mark(gate_.get(), FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, path(name).c_str()) == 0)
      watch_ = glue::watch_input(G_PRIORITY_DEFAULT, gate_.get(), [this] { return let_through(); });
    else
      gate_ = glue::Fd();
  }
  FirstRead(const FirstRead&) = delete;
  FirstRead& operator=(const FirstRead&) = delete;

  bool holds() const { return static_cast<bool>(gate_); }
  bool happened() const { return happened_; }

 private:
  bool let_through() {
    alignas(fanotify_event_metadata) char buffer[4096];
    ssize_t length = read(gate_.get(), buffer, sizeof buffer);
    for (auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer); FAN_EVENT_OK(event, length);
         event = FAN_EVENT_NEXT(event, length)) {
      if (!std::exchange(happened_, true)) {
        meanwhile_();
        // Later reads, this process's own among them, go unhindered.
        fanotify_mark(gate_.get(), FAN_MARK_FLUSH, 0, AT_FDCWD, nullptr);
      }
      const fanotify_response response{event->fd, FAN_ALLOW};
      EXPECT_EQ(write(gate_.get(), &response, sizeof response), ssize_t{sizeof response});
      close(event->fd);
    }
    return true;
  }

  std::function<void()> meanwhile_;
  glue::Fd gate_;
  glue::Source watch_;
  bool happened_ = false;
};

constexpr auto kYes = KESTRO_VFS_JOB_RESPONSE_YES;
constexpr auto kYesAll = KESTRO_VFS_JOB_RESPONSE_YES_ALL;
constexpr auto kNo = KESTRO_VFS_JOB_RESPONSE_NO;
constexpr auto kNoAll = KESTRO_VFS_JOB_RESPONSE_NO_ALL;
constexpr auto kCancel = KESTRO_VFS_JOB_RESPONSE_CANCEL;
constexpr auto kRetry = KESTRO_VFS_JOB_RESPONSE_RETRY;

// What a job said. In the texts, the work folder's name is left out.
struct JobReport {
  std::vector<std::string> questions;  // "replace <target>" for a replace question
  std::vector<guint> choices;          // the answers that each question but a replace question allows
  std::string error;
  int error_code = -1;
  std::vector<std::string> new_files;
};

inline JobReport run_job(const glue::Ref<KestroVfsJob>& job,
                         const std::function<KestroVfsJobResponse(const std::string& question)>& answer) {
  JobReport report;
  // Names in the work folder lose its name, both as it is and as a URI spells it.
  const auto shorten = [](const char* text) {
    const std::string in_uri = uri(path()).substr(strlen("file://")) + "/";
    return glue::join(glue::split(glue::join(glue::split(text, path() + "/"), ""), in_uri), "");
  };
  const auto ask = [&](const std::string& question) {
    return answer(report.questions.emplace_back(question));
  };
  bool finished = false;
  const glue::Connection handlers[] = {
      glue::connect(job.get(), "ask",
                    [&](const char* message, KestroVfsJobResponse choices) {
                      report.choices.push_back(choices);
                      return ask(shorten(message));
                    }),
      glue::connect(job.get(), "ask-replace",
                    [&](KestroVfsInfo*, KestroVfsInfo* target) {
                      return ask("replace " + vfs_name(target->path.get()));
                    }),
      glue::connect(job.get(), "error",
                    [&](const GError* error) {
                      report.error = shorten(error->message);
                      report.error_code = error->code;
                    }),
      glue::connect(job.get(), "new-files",
                    [&](const KestroVfsPathList& paths) { report.new_files = vfs_names(paths); }),
      glue::connect(job.get(), "finished", [&] { finished = true; }),
  };
  while (!finished) g_main_context_iteration(nullptr, TRUE);
  return report;
}

// Expects exactly as many questions as there are answers.
inline JobReport run_job(const glue::Ref<KestroVfsJob>& job,
                         const std::vector<KestroVfsJobResponse>& answers = {}) {
  size_t next = 0;
  JobReport report =
      run_job(job, [&](const std::string&) { return next < answers.size() ? answers[next++] : kCancel; });
  EXPECT_EQ(report.questions.size(), answers.size()) << testing::PrintToString(report.questions);
  return report;
}

inline glue::Ref<KestroVfsJob> start_copy(std::string_view source, std::string_view target) {
  return kestro_vfs_copy_file(vfs_path(source).get(), vfs_path(target).get(), nullptr);
}

inline glue::Ref<KestroVfsJob> start_move(std::string_view source, std::string_view target) {
  return kestro_vfs_move_file(vfs_path(source).get(), vfs_path(target).get(), nullptr);
}

inline glue::Ref<KestroVfsJob> start_link(std::string_view source, std::string_view target) {
  return kestro_vfs_link_file(vfs_path(source).get(), vfs_path(target).get(), nullptr);
}

inline struct stat status_of(std::string_view name) {
  struct stat status {};
  EXPECT_EQ(lstat(path(name).c_str(), &status), 0) << name;
  return status;
}

inline mode_t mode_of(std::string_view name) {
  return status_of(name).st_mode & ALLPERMS;
}

}  // namespace test
