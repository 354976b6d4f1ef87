#include "kestro-vfs/jobs/kestro-vfs-transfer-job.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <unordered_map>

#include "glue/glue.h"
#include "kestro-vfs/core/kestro-vfs-errors.h"
#include "kestro-vfs/io/kestro-vfs-io-ops.h"
#include "kestro-vfs/io/kestro-vfs-io-scan.h"
#include "kestro-vfs/io/kestro-vfs-io-trash.h"
#include "kestro-vfs/io/kestro-vfs-os.h"
#include "kestro-vfs/jobs/kestro-vfs-interactive-job.h"
#include "kestro-vfs/jobs/kestro-vfs-io-jobs.h"

namespace {

using Path = glue::Ref<KestroVfsPath>;

// One item of a source tree.
struct Node {
  Path path;
  bool is_folder = false;
  guint64 tree_bytes = 0;  // its own and those of all below it
  int unreadable = 0;      // why the entries of a folder, or the item itself, could not be read
  int fixed = 0;           // why something in it could not be removed, when that was asked
  std::vector<Node> children;
  // What it was found to be, which it must still be when it is copied.
  dev_t device = 0;
  mode_t type = 0;
  ino_t inode = 0;
};

Node node_of(KestroVfsIoTree& tree) {
  Node node{std::move(tree.path),
            tree.is_folder(),
            tree.size,
            tree.unreadable,
            tree.fixed,
            {},
            tree.device,
            static_cast<mode_t>(DTTOIF(tree.type)),
            tree.inode};
  node.children.reserve(tree.children.size());
  for (KestroVfsIoTree& child : tree.children) {
    node.children.push_back(node_of(child));
    node.tree_bytes += node.children.back().tree_bytes;
    if (!node.fixed) node.fixed = node.children.back().fixed;
  }
  return node;
}

struct Pair {
  Node source;
  Path target;
};

}  // namespace

struct KestroVfsTransferJob {
  KestroVfsInteractiveJob parent;
  struct State {
    KestroVfsPathList sources;
    KestroVfsPathList targets;
    // When set, each source goes into this folder under its own name, and `targets` is left empty.
    glue::Ref<KestroVfsPath> folder;
    bool move = false;
  } state;
};
struct KestroVfsTransferJobClass : KestroVfsInteractiveJobClass {};
GLUE_DEFINE_TYPE(KestroVfsTransferJob, kestro_vfs_transfer_job, KESTRO_VFS_TYPE_INTERACTIVE_JOB)

namespace {

bool is(const glue::Error& error, GFileError code) {
  return error.matches(G_FILE_ERROR, code);
}

bool holds_entries(const Node& node) {
  const auto file_name = kestro_vfs_io_ops_local_name(node.path.get(), nullptr);
  return node.is_folder && file_name && !kestro_vfs_os_folder_is_empty(*file_name);
}

Path target_of(const Node& child, KestroVfsPath* target_folder) {
  return _kestro_vfs_path_child(target_folder, kestro_vfs_path_get_name_view(child.path.get()));
}

// When a folder merges with one inside or around it, some items are sources as well as targets. This puts
// the children in an order in which each is read before it is replaced.
void order_for_overlap(Node& node, KestroVfsPath* target) {
  if (!node.is_folder) return;
  const bool inwards = kestro_vfs_io_ops_lies_within(target, node.path.get());
  if (!inwards && !kestro_vfs_io_ops_lies_within(node.path.get(), target)) return;

  const auto overlapping = std::find_if(node.children.begin(), node.children.end(), [&](const Node& child) {
    const Path child_target = target_of(child, target);
    return inwards ? kestro_vfs_io_ops_lies_within(child_target.get(), child.path.get())
                   : kestro_vfs_io_ops_lies_within(child.path.get(), child_target.get());
  });
  if (overlapping == node.children.end()) return;
  order_for_overlap(*overlapping, target_of(*overlapping, target).get());
  std::swap(*overlapping, inwards ? node.children.front() : node.children.back());
}

// In place of the open folder that holds an item: a given item goes by its path, and an unreachable one
// stays where it is.
constexpr int kGiven = -1;
constexpr int kUnreachable = -2;

// One run of a transfer job, on its worker thread.
class Transfer {
 public:
  Transfer(KestroVfsJob* job, bool move) : job_(job), move_(move) {}

  void run(std::vector<Pair> pairs) {
    _kestro_vfs_job_info_message(job_, _("Collecting files..."));
    glue::Error error;
    const auto remaining = rename_or_collect(std::move(pairs), error.out());
    for (const Path& renamed : new_files_) made_.emplace(renamed, true);
    if (remaining) {
      for (const Pair& pair : *remaining) {
        if (Path arrived = transfer(pair.source, {kGiven, kGiven}, pair.target.get(), move_, error.out()))
          new_files_.push_back(std::move(arrived));
        keep_first(error);
      }
    }
    keep_first(error);

    if (first_error_) _kestro_vfs_job_error(job_, first_error_.get());
    if (!cancelled()) _kestro_vfs_job_new_files(job_, new_files_);
  }

 private:
  // What one attempt at an item achieved.
  struct Arrival {
    Path path;  // null after a failure
    bool renamed = false;
    bool whole = false;  // with everything below it
  };

  bool cancelled() const { return kestro_vfs_job_cancelled(job_); }

  void keep_first(const glue::Error& error) {
    if (error && !first_error_ && !is(error, G_FILE_ERROR_INTR))
      first_error_ = glue::Error::copy(error.get());
  }

  void advance(guint64 bytes) {
    completed_bytes_ += bytes;
    if (total_bytes_ > 0) _kestro_vfs_job_percent(job_, 100.0 * completed_bytes_ / total_bytes_);
  }

  // Settles the pairs that take no more than a rename, and returns the others with their trees. A source
  // that cannot be looked at is asked about and the others go on.
  std::optional<std::vector<Pair>> rename_or_collect(std::vector<Pair> pairs, GError** error) {
    std::vector<Pair> remaining;
    for (Pair& pair : pairs) {
      if (cancelled()) return std::nullopt;
      if (move_ && refuse_mount_point(pair)) continue;
      if (move_ && settle_by_rename(pair)) continue;
      // Into the trash from another file system, a copy leads in, and the source must go after it.
      const bool to_trash = move_ && kestro_vfs_io_trash_is_new_item(pair.target.get());
      const auto flags =
          to_trash ? KESTRO_VFS_IO_TREE_SIZES | KESTRO_VFS_IO_TREE_REMOVAL : KESTRO_VFS_IO_TREE_SIZES;
      if (!_kestro_vfs_job_try_or_skip(
              job_, [&](GError** failure) { return collect(pair.source, failure, flags); })) {
        if (!cancelled()) continue;
        glue::set_errno_error(error, EINTR);
        return std::nullopt;
      }
      if (to_trash) {
        if (const int fixed = why_fixed(pair.source)) {
          glue::Error refusal;
          glue::set_errno_error(refusal.out(), fixed);
          offer_deletion(pair.source.path.get(), refusal);
          continue;
        }
      }
      if (move_ && refuse_inward_move(pair)) continue;
      order_for_overlap(pair.source, pair.target.get());
      total_bytes_ += pair.source.tree_bytes;
      remaining.push_back(std::move(pair));
    }
    return remaining;
  }

  // The beginning of a message about a move that cannot be done.
  static std::string refusal_of(const Pair& pair) {
    KestroVfsPath* source = pair.source.path.get();
    if (kestro_vfs_io_trash_is_new_item(pair.target.get()))
      return glue::format(_("\"%s\" cannot be moved to the trash"),
                          kestro_vfs_io_ops_display_name(source).c_str());
    return glue::format(_("Failed to move \"%s\" to \"%s\""), kestro_vfs_io_ops_display_name(source).c_str(),
                        kestro_vfs_io_ops_display_name(pair.target.get()).c_str());
  }

  void refuse(GFileError code, const std::string& message) {
    if (!first_error_) g_set_error_literal(first_error_.out(), G_FILE_ERROR, code, message.c_str());
  }

  void refuse_inward(const Pair& pair) {
    const std::string source = kestro_vfs_io_ops_display_name(pair.source.path.get());
    refuse(G_FILE_ERROR_INVAL,
           kestro_vfs_io_trash_is_new_item(pair.target.get())
               ? glue::format(_("Cannot move \"%s\" to the trash, which lies within it"), source.c_str())
               : glue::format(_("Cannot move \"%s\" to a subfolder of itself, \"%s\""), source.c_str(),
                              kestro_vfs_io_ops_display_name(pair.target.get()).c_str()));
  }

  // A mounted file system moves with no rename, and a copy would empty it, which is not what a move of
  // its folder means. Nor does a mount within a folder go to the trash, even by a rename: emptying the
  // trash would empty the file system. A mount within a folder that is copied elsewhere is found later.
  bool refuse_mount_point(const Pair& pair) {
    const auto file_name = kestro_vfs_io_ops_local_name(pair.source.path.get(), nullptr);
    if (!kestro_vfs_path_is_local(pair.source.path.get()) || !file_name) return false;
    if (kestro_vfs_os_is_mount_point(*file_name)) {
      refuse_mounted(pair, pair.source.path.get());
      return true;
    }
    if (!kestro_vfs_io_trash_is_new_item(pair.target.get())) return false;
    const auto below = kestro_vfs_os_mount_point_below(*file_name);
    const Path mount_point = below ? kestro_vfs_path_new(*below, nullptr) : nullptr;
    if (mount_point) refuse_mounted(pair, mount_point.get());
    return static_cast<bool>(mount_point);
  }

  void refuse_mounted(const Pair& pair, KestroVfsPath* mount_point) {
    refuse(G_FILE_ERROR_FAILED, refusal_of(pair) + ": " +
                                    glue::format(_("A file system is mounted on \"%s\""),
                                                 kestro_vfs_io_ops_display_name(mount_point).c_str()));
  }

  static const Node* find_mount_within(const Node& folder) {
    for (const Node& child : folder.children) {
      if (!child.is_folder) continue;
      if (child.device != folder.device) return &child;
      if (const Node* inside = find_mount_within(child)) return inside;
    }
    return nullptr;
  }

  static bool holds_folder(const Node& folder, const std::set<std::pair<dev_t, ino_t>>& wanted) {
    if (!folder.is_folder) return false;
    if (wanted.contains({folder.device, folder.inode})) return true;
    return std::ranges::any_of(folder.children,
                               [&](const Node& child) { return holds_folder(child, wanted); });
  }

  // After the rename has failed, the target may still lie within the source by another way, such as a
  // mount of a part of it elsewhere: then one of the folders on the way to the target is in the tree. And
  // a copy of a folder that holds a mount point would empty the mounted file system.
  bool refuse_inward_move(const Pair& pair) {
    if (!pair.source.is_folder) return false;
    std::set<std::pair<dev_t, ino_t>> on_the_way;
    const auto target_name = kestro_vfs_io_ops_local_name(pair.target.get(), nullptr);
    for (std::string folder = target_name.value_or(""); folder.size() > 1;) {
      folder.resize(std::max<size_t>(folder.rfind('/'), 1));
      struct stat status;
      if (kestro_vfs_os_at(folder, [&](int at, const char* name) { return fstatat(at, name, &status, 0); }) ==
          0)
        on_the_way.insert({status.st_dev, status.st_ino});
    }
    if (holds_folder(pair.source, on_the_way)) {
      refuse_inward(pair);
      return true;
    }
    const Node* mount_point = find_mount_within(pair.source);
    if (mount_point) refuse_mounted(pair, mount_point->path.get());
    return mount_point != nullptr;
  }

  bool settle_by_rename(const Pair& pair) {
    for (;;) {
      glue::Error error;
      if (Path moved =
              kestro_vfs_io_ops_move_item(pair.source.path.get(), pair.target.get(), false, error.out())) {
        new_files_.push_back(std::move(moved));
        return true;
      }
      // A folder cannot move into itself, and copying is no way around that.
      if (is(error, G_FILE_ERROR_INVAL)) {
        refuse_inward(pair);
        return true;
      }
      if (kestro_vfs_io_ops_same_item(pair.source.path.get(), pair.target.get())) return true;
      if (!is_refusal(pair, error)) return false;
      if (kestro_vfs_io_trash_is_new_item(pair.target.get()) &&
          (is(error, G_FILE_ERROR_ACCES) || is(error, G_FILE_ERROR_PERM))) {
        offer_deletion(pair.source.path.get(), error);
        return true;
      }
      if (_kestro_vfs_job_ask_skip(job_, error.message()) != KESTRO_VFS_JOB_RESPONSE_RETRY) return true;
    }
  }

  // Whether a rename failed within one file system for a reason that a copy would not get round: the
  // source could not be removed after it either, and would be left twice. A move to another file system,
  // and one that meets an item in its way, goes on as a copy.
  static bool is_refusal(const Pair& pair, const glue::Error& failure) {
    // One file system can be mounted in two places, which a rename does not cross either.
    if (std::string_view(failure.message()).ends_with(g_strerror(EXDEV))) return false;
    KestroVfsPath* source = pair.source.path.get();
    KestroVfsPath* target = pair.target.get();
    if (!kestro_vfs_path_is_local(source) || is(failure, G_FILE_ERROR_NOENT)) return false;
    if (kestro_vfs_io_trash_is_new_item(target)) return kestro_vfs_io_trash_shares_file_system(source);
    return kestro_vfs_path_is_local(target) &&
           (is(failure, G_FILE_ERROR_ACCES) || is(failure, G_FILE_ERROR_PERM)) &&
           share_file_system(source, kestro_vfs_path_get_parent(target));
  }

  static bool share_file_system(KestroVfsPath* item, KestroVfsPath* folder) {
    struct stat item_status;
    struct stat folder_status;
    return kestro_vfs_os_lstat(kestro_vfs_path_dup_string(item), item_status) &&
           kestro_vfs_os_lstat(kestro_vfs_path_dup_string(folder), folder_status) &&
           item_status.st_dev == folder_status.st_dev;
  }

  // Why the source could not be removed as a whole after its copy, or 0: its folder, and each folder in
  // it that holds entries, must let them go. Otherwise it would end up twice.
  static int why_fixed(const Node& source) {
    if (source.fixed) return source.fixed;
    KestroVfsPath* parent = kestro_vfs_path_get_parent(source.path.get());
    const auto folder_name = kestro_vfs_io_ops_local_name(parent, nullptr);
    if (!folder_name) return 0;
    const glue::Fd folder(kestro_vfs_os_at(*folder_name, [](int at, const char* name) {
      return openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }));
    return folder ? kestro_vfs_os_why_kept_at(folder.get(), kestro_vfs_path_get_name(source.path.get()))
                  : errno;
  }

  // The system's own words at the end of a message, without the names that it repeats.
  static std::string reason_of(const glue::Error& error) {
    const std::string_view message = error.message();
    const size_t colon = message.rfind(": ");
    return std::string(colon == std::string_view::npos ? message : message.substr(colon + 2));
  }

  void offer_deletion(KestroVfsPath* source, const glue::Error& refusal) {
    auto answer = delete_all_ ? KESTRO_VFS_JOB_RESPONSE_YES
                  : keep_all_ ? KESTRO_VFS_JOB_RESPONSE_NO
                              : KestroVfsJobResponse{};
    if (!answer) {
      // The refusal names the trash's own name for the item, which means nothing to the user.
      const std::string message = glue::format(_("\"%s\" cannot be moved to the trash"),
                                               kestro_vfs_path_dup_display_name(source).c_str()) +
                                  ": " + reason_of(refusal);
      answer = _kestro_vfs_job_ask(job_, message, _("Do you want to delete it permanently?"),
                                   KESTRO_VFS_JOB_RESPONSE_YES | KESTRO_VFS_JOB_RESPONSE_YES_ALL |
                                       KESTRO_VFS_JOB_RESPONSE_NO | KESTRO_VFS_JOB_RESPONSE_NO_ALL |
                                       KESTRO_VFS_JOB_RESPONSE_CANCEL);
      delete_all_ = answer == KESTRO_VFS_JOB_RESPONSE_YES_ALL;
      keep_all_ = answer == KESTRO_VFS_JOB_RESPONSE_NO_ALL;
    }
    if (answer == KESTRO_VFS_JOB_RESPONSE_YES || delete_all_)
      kestro_vfs_io_jobs_remove_trees(job_, {glue::retain(source)});
  }

  bool collect(Node& node, GError** error, KestroVfsIoTreeFlags flags = KESTRO_VFS_IO_TREE_SIZES) {
    glue::Error cause;
    auto tree = kestro_vfs_io_tree_read_path(node.path.get(), flags, &job_->state.cancelled, cause.out());
    if (!tree) {
      if (is(cause, G_FILE_ERROR_INTR)) {
        cause.propagate(error);
        return false;
      }
      g_set_error(error, cause->domain, cause->code, "%s: %s",
                  glue::format(_("Failed to determine file info for \"%s\""),
                               kestro_vfs_path_dup_uri(node.path.get()).c_str())
                      .c_str(),
                  cause.message());
      return false;
    }
    node = node_of(*tree);
    return true;
  }

  // The open folders that hold an item and its copy, both kGiven for a given item.
  struct Folders {
    int source;
    int target;
  };

  // Copies or moves a tree and returns where it arrived. Null without an error means that it was skipped
  // or the job cancelled; an error ends the whole pair.
  // The item is read and made within its open folders, and a moved source removed where it was read, so
  // that a link that has taken the place of a folder since the tree was read is never followed.
  Path transfer(const Node& node, Folders folders, KestroVfsPath* target, bool may_rename, GError** error) {
    if (cancelled()) return nullptr;
    _kestro_vfs_job_info_message(
        job_, kestro_vfs_path_dup_display_name(kestro_vfs_path_is_trash(target) ? node.path.get() : target));

    const guint64 bytes_when_done = completed_bytes_ + node.tree_bytes;
    const Arrival arrival = place(node, folders, target, may_rename, error);
    bool complete = true;
    if (arrival.path && !arrival.whole &&
        !transfer_children(node, folders, arrival.path.get(), may_rename, complete, error))
      return nullptr;
    // A source folder goes only once all that it held has arrived.
    if (arrival.path && move_ && !arrival.renamed && complete)
      remove_source(node, folders.source, arrival.whole);

    // What was renamed or skipped has reported no bytes.
    if (!cancelled() && completed_bytes_ < bytes_when_done) advance(bytes_when_done - completed_bytes_);
    return arrival.path;
  }

  // Clears `complete` when entries that could not be read were skipped.
  bool transfer_children(const Node& node, Folders folders, KestroVfsPath* folder, bool may_rename,
                         bool& complete, GError** error) {
    if (!node.is_folder) return true;
    Node reread;
    const Node* source = &node;
    glue::Fd from;
    glue::Fd to;
    for (;;) {
      int reason = source->unreadable;
      if (!reason) {
        from = open_source_folder(*source, folders.source);
        to = from ? open_folder(folder, folders.target) : glue::Fd();
        if (to) break;
        reason = errno;
      }
      const std::string message = glue::format(_("Failed to copy \"%s\" to \"%s\""),
                                               kestro_vfs_io_ops_display_name(node.path.get()).c_str(),
                                               kestro_vfs_io_ops_display_name(folder).c_str()) +
                                  ": " + g_strerror(reason);
      if (_kestro_vfs_job_ask_skip(job_, message) != KESTRO_VFS_JOB_RESPONSE_RETRY) {
        complete = false;
        return true;
      }
      if (!source->unreadable) continue;
      reread = Node{node.path};
      if (!collect(reread, nullptr)) {
        complete = false;
        return true;
      }
      total_bytes_ += reread.tree_bytes;
      source = &reread;
    }
    for (const Node& child : source->children) {
      glue::Error stop;
      transfer(child, {from.get(), to.get()}, target_of(child, folder).get(), may_rename, stop.out());
      if (stop || cancelled()) {
        stop.propagate(error);
        return false;
      }
    }
    return true;
  }

  // Brings the item itself to the target, asking the user whatever needs asking.
  Arrival place(const Node& node, Folders folders, KestroVfsPath* target, bool& may_rename, GError** error) {
    const guint64 bytes_before = completed_bytes_;
    bool replace = false;
    while (!cancelled()) {
      if (move_ && kestro_vfs_io_ops_same_item(node.path.get(), target)) break;
      glue::Error cause;
      Arrival arrival = attempt(node, folders, target, replace, may_rename, cause);
      if (arrival.path) {
        made_.emplace(arrival.path, arrival.whole);
        return arrival;
      }
      completed_bytes_ = bytes_before;

      if (is(cause, G_FILE_ERROR_NOSPC)) {
        cause.propagate(error);
        break;
      }
      const bool collided = is(cause, G_FILE_ERROR_EXIST) && !replace;
      if (collided && made_here(target)) {
        _kestro_vfs_job_ask_skip_own(job_, target);
        break;
      }
      const auto answer = collided ? _kestro_vfs_job_ask_replace(job_, node.path.get(), target)
                                   : _kestro_vfs_job_ask_skip(job_, cause.message());
      replace = collided && answer == KESTRO_VFS_JOB_RESPONSE_YES;
      if (!replace && answer != KESTRO_VFS_JOB_RESPONSE_RETRY) break;
    }
    return {};
  }

  // Whether the job has put the item there itself, alone or with the tree that it lies in. Replacing it
  // would destroy what an earlier source brought.
  bool made_here(KestroVfsPath* target) const {
    bool itself = true;
    for (KestroVfsPath* path = target; path; path = kestro_vfs_path_get_parent(path), itself = false) {
      const auto made = made_.find(path);
      if (made != made_.end() && (itself || made->second)) return true;
    }
    return false;
  }

  // Clears `may_rename` on finding that renames do not lead there, which spares the children the attempt.
  Arrival attempt(const Node& node, Folders folders, KestroVfsPath* target, bool replace, bool& may_rename,
                  glue::Error& error) {
    if (may_rename) {
      if (Path moved = kestro_vfs_io_ops_move_item(node.path.get(), target, replace, error.out()))
        return {std::move(moved), true, true};
      const bool collided = is(error, G_FILE_ERROR_EXIST);
      const bool merges = collided && node.is_folder && kestro_vfs_io_ops_is_folder(target);
      if ((collided && !merges) || is(error, G_FILE_ERROR_INVAL) || is(error, G_FILE_ERROR_LOOP)) return {};
      may_rename = merges;
    }
    const auto progress = [this](guint64 bytes) {
      advance(bytes);
      return !cancelled();
    };
    const KestroVfsIoXferWithin within{folders.source, folders.target, node.device, node.type};
    // A new item of the trash arrives whole, or not at all.
    return {kestro_vfs_io_ops_copy_item(node.path.get(), target, replace, progress,
                                        folders.source == kGiven ? nullptr : &within, error.out()),
            false, replace || kestro_vfs_io_trash_is_new_item(target)};
  }

  // Opens a folder of the tree, or of a given item, within the folder that holds it. Sets errno.
  static glue::Fd open_folder(KestroVfsPath* path, int folder) {
    if (folder == kUnreachable) {
      errno = ENOENT;
      return glue::Fd();
    }
    if (folder != kGiven) return kestro_vfs_os_open_folder_at(folder, kestro_vfs_path_get_name(path));
    return kestro_vfs_io_ops_open_local_folder(path);
  }

  // Only the folder that was read will do, not one that has taken its place from another file system.
  static glue::Fd open_source_folder(const Node& node, int source_folder) {
    glue::Fd inside = open_folder(node.path.get(), source_folder);
    struct stat status;
    if (inside && (fstat(inside.get(), &status) != 0 || status.st_dev != node.device)) {
      errno = ESTALE;
      return glue::Fd();
    }
    return inside;
  }

  void remove_source(const Node& node, int source_folder, bool with_children) {
    if (with_children && node.is_folder) {
      const glue::Fd inside = open_source_folder(node, source_folder);
      for (const Node& child : node.children) {
        if (cancelled()) return;
        remove_source(child, inside ? inside.get() : kUnreachable, true);
      }
    }
    if (source_folder == kUnreachable) return;
    _kestro_vfs_job_try_or_skip(job_, [&](GError** error) {
      constexpr auto kFlags = KESTRO_VFS_IO_OPS_IGNORE_ENOENT;
      glue::Error cause;
      if (source_folder == kGiven ? kestro_vfs_io_ops_remove_item(node.path.get(), kFlags, cause.out())
                                  : kestro_vfs_io_ops_remove_at(source_folder, node.path.get(),
                                                                node.is_folder, 0, kFlags, cause.out()))
        return true;
      // A folder stays for the sake of its skipped entries. "Not empty" has no error code of its own.
      if (is(cause, G_FILE_ERROR_FAILED) && holds_entries(node)) return true;
      cause.propagate(error);
      return false;
    });
  }

  KestroVfsJob* job_;
  bool move_;
  // What arrived, and whether everything below it came with it.
  std::unordered_map<Path, bool, KestroVfsPathHash, KestroVfsPathEqual> made_;
  guint64 total_bytes_ = 0;
  guint64 completed_bytes_ = 0;
  KestroVfsPathList new_files_;
  glue::Error first_error_;
  bool delete_all_ = false;  // what cannot go to the trash
  bool keep_all_ = false;
};

}  // namespace

namespace {

// A source given twice is done once: a second move would find it gone, a second copy its own copy. The
// targets that each source has been given so far, hashed, for a paste can name many thousands; this runs
// on the job's thread, as hashing a million names would hold up the window.
std::vector<Pair> pair_up(KestroVfsPathList sources, KestroVfsPathList targets, bool move) {
  std::vector<Pair> pairs;
  pairs.reserve(sources.size());
  std::unordered_map<Path, std::vector<KestroVfsPath*>, KestroVfsPathHash, KestroVfsPathEqual> given;
  for (size_t i = 0; i < sources.size(); ++i) {
    Path& source = sources[i];
    Path& target = targets[i];
    if (move && kestro_vfs_path_equal(source.get(), target.get())) continue;
    std::vector<KestroVfsPath*>& earlier_targets = given[source];
    const bool repeated =
        move ? !earlier_targets.empty() : std::ranges::any_of(earlier_targets, [&](KestroVfsPath* earlier) {
          return kestro_vfs_path_equal(earlier, target.get());
        });
    if (repeated) continue;
    earlier_targets.push_back(target.get());
    pairs.push_back({{std::move(source)}, std::move(target)});
  }
  return pairs;
}

}  // namespace

static void kestro_vfs_transfer_job_class_init(KestroVfsTransferJobClass* klass) {
  klass->execute = [](KestroVfsJob* job) {
    auto& s = KESTRO_VFS_TRANSFER_JOB(job)->state;
    KestroVfsPathList targets = std::exchange(s.targets, {});
    // Made here rather than by the caller: a million sources would hold up the window for a second.
    if (s.folder) {
      targets.reserve(s.sources.size());
      for (const auto& source : s.sources)
        targets.push_back(kestro_vfs_path_relative(s.folder.get(), kestro_vfs_path_get_name(source.get())));
    }
    Transfer(job, s.move).run(pair_up(std::exchange(s.sources, {}), std::move(targets), s.move));
  };
}

static void kestro_vfs_transfer_job_init(KestroVfsTransferJob*) {}

glue::Ref<KestroVfsJob> kestro_vfs_transfer_job_new(const KestroVfsPathList& source_path_list,
                                                    const KestroVfsPathList& target_path_list, bool move,
                                                    GError** error) {
  g_return_val_if_fail(source_path_list.size() == target_path_list.size(), nullptr);

  for (size_t i = 0; i < source_path_list.size(); ++i) {
    if (kestro_vfs_path_is_root(source_path_list[i].get()) ||
        kestro_vfs_path_is_root(target_path_list[i].get())) {
      _kestro_vfs_set_g_error_not_supported(error);
      return nullptr;
    }
  }
  auto job = glue::adopt(glue::create<KestroVfsJob>(KESTRO_VFS_TYPE_TRANSFER_JOB));
  auto& s = KESTRO_VFS_TRANSFER_JOB(job.get())->state;
  s.move = move;
  s.sources = source_path_list;
  s.targets = target_path_list;
  return job;
}

glue::Ref<KestroVfsJob> kestro_vfs_transfer_job_new_into(KestroVfsPathList source_path_list,
                                                         KestroVfsPath* folder, bool move, GError** error) {
  g_return_val_if_fail(folder != nullptr, nullptr);
  if (kestro_vfs_path_list_any(source_path_list, kestro_vfs_path_is_root)) {
    _kestro_vfs_set_g_error_not_supported(error);
    return nullptr;
  }
  auto job = glue::adopt(glue::create<KestroVfsJob>(KESTRO_VFS_TYPE_TRANSFER_JOB));
  auto& s = KESTRO_VFS_TRANSFER_JOB(job.get())->state;
  s.move = move;
  s.sources = std::move(source_path_list);
  s.folder = glue::retain(folder);
  return job;
}
