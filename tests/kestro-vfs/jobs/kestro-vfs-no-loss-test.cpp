// The promise behind all file operations: whatever fails, whatever the user answers, and whenever the job
// is cancelled or the process killed, content disappears only with the user's consent and, if it is
// replaced, only for a complete replacement.
#include <sys/wait.h>

#include <csignal>
#include <random>
#include <set>

#include "support/jobs.h"

namespace {

using namespace test;
namespace fs = std::filesystem;

// The name with the links in its folder part resolved.
std::string real_name(const std::string& name) {
  // The error_code overload keeps a failed lookup from throwing. Only the folder part is resolved,
  // so a link as the last part stands for itself: with a link a to b, the name near/a stays near/a
  // and does not become near/b.
  std::error_code unresolvable;
  return fs::weakly_canonical(fs::path(name).parent_path(), unresolvable) / fs::path(name).filename();
}

// The added slash keeps siblings apart: /x/ab is not below /x/a. An empty top contains nothing,
// which the caller uses for targets in the trash.
bool is_at_or_below(const std::string& name, const std::string& top) {
  return !top.empty() && (name == top || name.starts_with(top + "/"));
}

class NoLoss : public VfsTest {
 protected:
  enum Operation { kCopy, kMove, kLink, kTrash, kRestore, kUnlink };

  OtherFileSystem other{"far"};
  const std::string near_root = fs::canonical(make_folder("near/nest"));
  const std::string far_root = fs::canonical(make_folder("far/nest"));
  const std::string trash_root = home(".local/share/Trash/files");
  std::mt19937 random;
  int files_made = 0;

  // Gives 0 to limit - 1; limit must not be 0. All choices draw on the one generator, so the same
  // seed gives the same sequence of draws.
  size_t below(size_t limit) { return random() % limit; }

  // The list must not be empty, as below(0) would divide by zero.
  template <typename T>
  T any_of(const std::vector<T>& choices) {
    return choices[below(choices.size())];
  }

  // Few names make for many collisions.
  std::string any_name() { return any_of<std::string>({"a", "b", "c"}); }

  std::string any_place() {
    std::string name = any_of<std::string>({near_root, far_root});
    for (size_t depth = 1 + below(3); depth > 0; --depth) name += "/" + any_name();
    return name;
  }

  // After 20 vain tries the last name is returned although nothing is there, so callers must cope
  // with a missing source.
  std::string any_existing_place() {
    std::string name = any_place();
    for (int tries = 0; tries < 20 && !exists(name); ++tries) name = any_place();
    return name;
  }

  // Now and then the very file that the source leads to.
  std::string any_target(const std::string& source) {
    std::error_code dangling;
    const std::string resolved = fs::canonical(source, dangling);
    // One time in five, and never for something inside the trash folder, which jobs are to reach
    // by trash names only.
    if (!dangling && !is_at_or_below(resolved, trash_root) && below(5) == 0) return resolved;
    return below(4) ? any_existing_place() : any_place();
  }

  // Now and then a folder whose entries must stay, or a file that nobody may read.
  void obstruct(const std::string& name, mode_t mode) {
    if (below(8) == 0) chmod(name.c_str(), mode);
  }

  // Of eight kinds, 0 to 2 make a folder, 3 and 4 a file, 5 and 6 a link, and 7 leaves the name
  // free. At depth 3 the folder kinds fall through to files, which ends the recursion.
  void grow(const std::string& folder, int depth) {
    for (const char* name : {"/a", "/b", "/c"}) {
      const size_t kind = below(8);
      if (kind < 3 && depth < 3) {
        grow(make_folder(folder + name), depth + 1);
        // Only after the folder is filled, since mode 0555 would keep its own entries from being
        // made.
        obstruct(folder + name, 0555);
      } else if (kind < 5) {
        // The running number makes each content unique, so a file can be recognised wherever it
        // ends up. The 3000 dots push about half of the files over the 1000 byte limit that some
        // runs set, and the closing "end" tells a whole file from a cut one.
        write_file(folder + name, std::to_string(++files_made) + std::string(below(2) * 3000, '.') + "end");
        obstruct(folder + name, 0);
      } else if (kind < 7) {
        make_link(folder + name, below(3) ? any_place() : any_name());
      }
    }
  }

  void start_afresh(unsigned seed) {
    random.seed(seed);
    for (const auto& root : {near_root, far_root, home(".local/share/Trash")}) {
      // Folders left at 0555 would otherwise keep their entries from being removed.
      run({"chmod", "-R", "u+rwX", root});
      fs::remove_all(root);
    }
    for (const auto& root : {near_root, far_root}) grow(make_folder(root), 0);
  }

  // Everything by its real name, also what the user may not read.
  Tree snapshot() const {
    // Remembers the modes that are changed for reading, so that they can be put back and the next
    // job meets the same obstacles. It uses lstat because chmod on a link would change the file
    // behind it.
    std::vector<std::pair<std::string, mode_t>> unreadable;
    for (const auto& root : {near_root, far_root, trash_root}) {
      std::error_code missing;
      for (const auto& entry : fs::recursive_directory_iterator(root, missing)) {
        struct stat status;
        if (lstat(entry.path().c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_mode & S_IRUSR)
          continue;
        unreadable.emplace_back(entry.path(), status.st_mode & ALLPERMS);
        chmod(entry.path().c_str(), status.st_mode | S_IRUSR);
      }
    }
    Tree all;
    for (const auto& root : {near_root, far_root, trash_root}) {
      for (const auto& [name, content] : read_tree(root)) all[root + "/" + name] = content;
    }
    for (const auto& [name, mode] : unreadable) chmod(name.c_str(), mode);
    return all;
  }

  // Folders show up with empty content and links with an arrow. An empty file would pass for a
  // folder, but grow() never writes one.
  static bool is_file(const std::string& content) { return !content.empty() && !content.starts_with("-> "); }

  static std::set<std::string> contents_of(const Tree& tree) {
    std::set<std::string> contents;
    for (const auto& [name, content] : tree) {
      if (is_file(content)) contents.insert(content);
    }
    return contents;
  }

  // Whether all that lay at or below `origin` now lies likewise at `name`.
  static bool holds_copy(const Tree& before, const std::string& origin, const Tree& after,
                         const std::string& name) {
    // With origin /n/a and name /f/b, the entry /n/a/c is looked for at /f/b/c. Additional entries
    // at the new place do not matter, but an origin with nothing in it counts as not copied.
    bool found = false;
    for (const auto& [old_name, content] : before) {
      if (!is_at_or_below(old_name, origin)) continue;
      const auto copy = after.find(name + old_name.substr(origin.size()));
      if (copy == after.end() || copy->second != content) return false;
      found = true;
    }
    return found;
  }

  // Runs the job with random answers, cancels and write failures. Returns the real names of the targets
  // that the user let be replaced, and notes whether the user let the source be deleted for good.
  std::vector<std::string> run_randomly(const std::function<glue::Ref<KestroVfsJob>()>& start,
                                        const std::string& real_target, bool& deletion_allowed) {
    std::vector<std::string> confirmed;
    // One run in four cannot write files beyond 1000 bytes. The limit has to be lifted again
    // below, because start_afresh() writes larger ones.
    limit_file_size(below(4) ? -1 : 1000);
    const auto job = start();
    if (below(8) == 0) {
      g_usleep(below(1000));
      kestro_vfs_job_cancel(job.get());
    }
    run_job(job, [&](const std::string& question) {
      // Skipping gives no consent to lose anything, so these answers are not recorded.
      if (question.ends_with("skip it?"))
        return any_of<KestroVfsJobResponse>({kYes, kYes, kYesAll, kRetry, kCancel});
      // A plain yes covers the one name in the question. A yes to all covers later collisions too,
      // so the whole target is recorded instead.
      const auto answer = any_of<KestroVfsJobResponse>({kYes, kYes, kYes, kYesAll, kNo, kNoAll, kCancel});
      if (answer == kYes && question.starts_with("replace "))
        confirmed.push_back(real_name(path(question.substr(strlen("replace ")))));
      else if (question.ends_with("delete it permanently?"))
        deletion_allowed = deletion_allowed || answer == kYes || answer == kYesAll;
      else if (answer == kYes || answer == kYesAll)
        confirmed.push_back(real_target);
      return answer;
    });
    limit_file_size(-1);
    return confirmed;
  }

  void check_random_operation() {
    const auto operation =
        any_of<Operation>({kCopy, kCopy, kMove, kMove, kMove, kLink, kTrash, kRestore, kUnlink});
    std::string source = any_existing_place();
    std::string real_source = real_name(source);
    // With an empty trash, a restore keeps the ordinary source and runs as a move, because start
    // below treats it like one.
    if (const auto handles = list_folder(trash_root); operation == kRestore && !handles.empty()) {
      const std::string handle = any_of(handles);
      source = "trash:///0-" + handle;
      real_source = trash_root + "/" + handle;
    }
    const std::string target = operation == kTrash ? "trash:///any" : any_target(real_source);
    const std::string real_target = operation == kTrash ? "" : real_name(target);
    SCOPED_TRACE(testing::Message() << "operation " << operation << " from " << source << " to " << target);

    const Tree before = snapshot();
    const auto found = before.find(real_source);
    // Stays empty when the source is missing or a folder with entries, and then equals no file's
    // content.
    const std::string source_content = found == before.end() ? "" : found->second;
    const auto start = [&] {
      if (operation == kUnlink) return kestro_vfs_unlink_file(vfs_path(source).get(), nullptr);
      return (operation == kCopy ? start_copy : operation == kLink ? start_link : start_move)(source, target);
    };
    bool deletion_allowed = operation == kUnlink;
    const auto confirmed = run_randomly(start, real_target, deletion_allowed);
    const Tree after = snapshot();

    // Decides whether a lost content was allowed to go. After consent to deletion, only the source
    // may vanish. Otherwise it must not be the source itself, must lie in a confirmed target, and
    // its replacement must be complete: for a move of /n/a to /f/b, losing /f/b/c requires all of
    // /n/a/c to be at /f/b/c.
    const auto may_go = [&](const std::string& name, const std::string& content) {
      if (deletion_allowed) return is_at_or_below(name, real_source);
      if (content == source_content) return false;
      if (std::none_of(confirmed.begin(), confirmed.end(),
                       [&](auto& top) { return is_at_or_below(name, top); }))
        return false;
      if (operation == kLink) return after.contains(name) && after.at(name) == "-> " + source;
      return holds_copy(before, real_source + name.substr(real_target.size()), after, name);
    };
    const auto old_contents = contents_of(before);
    const auto new_contents = contents_of(after);
    for (const auto& [name, content] : before) {
      // Looks for the content under any name, so a file that merely moved is not lost.
      if (is_file(content) && !new_contents.contains(content)) {
        ASSERT_TRUE(may_go(name, content)) << "lost " << name;
      }
    }
    for (const auto& [name, content] : after) {
      // A cut file matches no earlier content and is caught here.
      ASSERT_TRUE(name.ends_with('/') || content.starts_with("-> ") || old_contents.contains(content))
          << "partial " << name;
      ASSERT_EQ(name.find(".ostranel-"), std::string::npos) << "left behind " << name;
    }
    // Each item in the trash needs its info file, also after a cancel or a failure.
    ASSERT_EQ(list_folder(trash_root).size(), list_folder(trash_root + "/../info").size());
  }
};

TEST_F(NoLoss, RandomOperationsWithRandomAnswers) {
  // Root could read and write regardless of the modes that obstruct() sets.
  drop_privileges();
  for (unsigned seed = 0; seed < 150; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    alarm(120);  // a round that hangs fails; many rounds on a slow disk do not
    start_afresh(seed);
    // Each step works on what the previous one left behind. The macro is needed because a fatal
    // failure only returns from the helper.
    for (int step = 0; step < 8; ++step) ASSERT_NO_FATAL_FAILURE(check_random_operation());
  }
}

TEST_F(NoLoss, KilledWhileMovingOverOtherFiles) {
  Tree fresh;
  Tree old;
  // Every third name, c, f, i and l, is a folder, and every second one, from a to k, already has
  // an old file at the target. So c and i replace a file by a folder.
  for (char name = 'a'; name <= 'l'; ++name) {
    const std::string file(1, name);
    fresh[name % 3 ? file : file + "/inside"] = std::string(300'000, name);
    if (name % 2) old[file] = "old " + file;
  }
  // This process starts no job, so it has no threads that a fork would lose.
  gint64 full_duration = 0;
  for (int round = 0; round < 25; ++round) {
    for (const auto& root : {near_root, far_root}) fs::remove_all(root);
    write_tree(near_root, fresh);
    write_tree(far_root, old);

    const gint64 start = g_get_monotonic_time();
    const pid_t child = fork();
    if (child == 0) {
      run_job(start_move(near_root, far_root), [](auto&) { return kYes; });
      // Leaves without running the fixture's cleanup, which belongs to the parent.
      _exit(0);
    }
    // Round 0 runs to its end and measures the duration; later rounds are killed at a random
    // moment within it.
    if (round > 0) {
      g_usleep(below(full_duration));
      kill(child, SIGKILL);
    }
    // The trees may be read only once the child is gone and writes no more.
    waitpid(child, nullptr, 0);
    if (round == 0) full_duration = g_get_monotonic_time() - start;

    Tree sources = read_tree(near_root);
    Tree targets = read_tree(far_root);
    const auto contents = contents_of(targets);
    for (const auto& [name, content] : fresh) {
      const bool arrived = targets[name] == content;
      // The first letter leads from c/inside to the old file c.
      const auto replaced = old.find(name.substr(0, 1));
      EXPECT_TRUE(arrived || (round > 0 && sources[name] == content)) << name;
      // Until the new content has arrived, the old one must still be in the target folder, under
      // whatever name.
      EXPECT_TRUE(arrived || replaced == old.end() || contents.contains(replaced->second)) << name;
    }
  }
}

}  // namespace
