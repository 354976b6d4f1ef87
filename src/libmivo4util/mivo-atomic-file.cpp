/*
 * Replaces files by writing a sibling and renaming it over the target, with two helpers for
 * processes that share a folder. The order is open(), write() as often as needed, optionally
 * finish(), then commit(); without a successful commit() the destructor removes the sibling. errno
 * carries the reason from a failed system call to fail_to_write(), so nothing that may change it
 * can come between. The leftover search parses the names that create_sibling_of_document() builds,
 * so the two have to change together.
 */
#include "libmivo4util/mivo-atomic-file.h"

#include <fcntl.h>
#include <glib/gi18n-lib.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "glue/error.h"
#include "glue/ref.h"
#include "glue/text.h"

namespace {

// Bounds the walk, so that links pointing at each other cannot loop forever.
constexpr int kMaxLinks = 40;

std::string display_name(const std::string& filename) {
  return glue::take_string(g_filename_display_name(filename.c_str()));
}

// Where a chain of symbolic links ends, also when nothing is there yet.
std::string follow_links(std::string filename) {
  for (int link = 0; link < kMaxLinks; ++link) {
    const std::string target = glue::take_string(g_file_read_link(filename.c_str(), nullptr));
    if (target.empty()) break;
    // An absolute target replaces the whole name, a relative one only the last component: "/a/b"
    // linking to "c" gives "/a/c". Without a slash, rfind() gives npos and npos + 1 is 0, so the
    // whole name is replaced then too.
    filename.replace(target[0] == '/' ? 0 : filename.rfind('/') + 1, std::string::npos, target);
  }
  return filename;
}

// Exclusive, so that a link planted under the name is never followed.
glue::Fd create_exclusively(const std::string& filename, mode_t mode) {
  const auto create = [&] {
    return glue::Fd(open(filename.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  };
  glue::Fd file = create();
  // What is in the way was left by a process that had our id and died.
  if (!file && errno == EEXIST && unlink(filename.c_str()) == 0) file = create();
  return file;
}

// Returns an empty descriptor with errno set on failure. `sibling` is filled in either way, since
// the caller's error message may need it.
glue::Fd create_sibling_of_document(const std::string& filename, std::string& sibling) {
  sibling = glue::format("%s.%d.tmp", filename.c_str(), getpid());
  struct stat old;
  const bool replacing = stat(filename.c_str(), &old) == 0;
  // A missing file is fine, as it is about to be created; any other failure means we cannot tell
  // what we would replace.
  if (!replacing && errno != ENOENT) return {};
  if (replacing && !S_ISREG(old.st_mode)) {
    // Renaming over a device or a FIFO would replace it with an ordinary file, so only regular
    // files are accepted.
    errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    return {};
  }

  // A replacement starts out private, so its content is not exposed before the old mode is
  // applied; a new file gets the usual mode, cut down by the umask.
  const mode_t mode = replacing ? 0600 : 0666;
  glue::Fd file = create_exclusively(sibling, mode);
  if (!file && errno == ENAMETOOLONG) {
    // The longer suffix did not fit, so this uses a short random name in the same folder, which
    // rename() needs. mivo_atomic_file_remove_leftovers() does not recognize such names.
    sibling = filename.substr(0, filename.rfind('/') + 1) + ".XXXXXX";
    file = glue::Fd(g_mkstemp_full(sibling.data(), O_WRONLY | O_CLOEXEC, static_cast<int>(mode)));
  }
  if (file && replacing) {
    // Only root can give a file away, and not every file system has modes; the content matters more.
    const bool same_owner = fchown(file.get(), old.st_uid, old.st_gid) == 0;
    // Follows fchown(), which can clear the set-id bits. If the owner could not be kept, those
    // bits and the sticky bit are dropped: 04755 becomes 0755, so the program does not run with
    // the wrong user's rights.
    fchmod(file.get(), old.st_mode & (same_owner ? 07777 : 0777));
  }
  return file;
}

}  // namespace

// Resolving the links first puts the sibling next to the real file, and the rename then replaces
// that file instead of the link.
MivoAtomicFile::MivoAtomicFile(std::string filename, Kind kind)
    : filename_(kind == Kind::kDocument ? follow_links(std::move(filename)) : std::move(filename)),
      kind_(kind) {}

MivoAtomicFile::~MivoAtomicFile() {
  if (!temporary_name_.empty()) unlink(temporary_name_.c_str());
}

bool MivoAtomicFile::open(GError** error) {
  g_return_val_if_fail(temporary_name_.empty(), false);
  std::string sibling = filename_ + ".XXXXXX";
  file_ = kind_ == Kind::kDocument ? create_sibling_of_document(filename_, sibling)
                                   : glue::Fd(g_mkstemp_full(sibling.data(), O_WRONLY | O_CLOEXEC, 0600));
  if (!file_) {
    // Saved at once, because building the message may change errno.
    const int reason = errno;
    g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(reason),
                _("Unable to open file %s for writing: %s"),
                display_name(errors_name_the_file_ ? filename_ : sibling).c_str(), g_strerror(reason));
    return false;
  }
  // Set only on success, so the destructor never removes a file that we did not create.
  temporary_name_ = std::move(sibling);
  return true;
}

bool MivoAtomicFile::write(std::string_view data, GError** error) {
  if (file_.write_all(data)) return true;
  const glue::Fd spoiled = std::move(file_);  // nothing can be committed now
  return fail_to_write(error);
}

bool MivoAtomicFile::finish(GError** error) {
  if (finished_) return true;
  // Reported if the descriptor is already gone, after a failed write or a failed finish.
  errno = EBADF;
  glue::Fd file = std::move(file_);
  if (!file) return fail_to_write(error);
  // EINVAL only says that the file system cannot sync.
  if (kind_ == Kind::kDocument && fsync(file.get()) != 0 && errno != EINVAL) return fail_to_write(error);
  // Closing can report a write error that was delayed until now, so its result counts.
  finished_ = file.close();
  return finished_ || fail_to_write(error);
}

bool MivoAtomicFile::commit(GError** error) {
  if (!finish(error)) return false;
  if (rename(temporary_name_.c_str(), filename_.c_str()) != 0) {
    if (errors_name_the_file_) return fail_to_write(error);
    const int reason = errno;
    g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(reason), _("Unable to rename %s to %s: %s"),
                display_name(temporary_name_).c_str(), display_name(filename_).c_str(), g_strerror(reason));
    return false;
  }
  // The name is no longer ours; left in place, it would make the destructor unlink whatever has it
  // by then.
  temporary_name_.clear();
  return true;
}

bool MivoAtomicFile::fail_to_write(GError** error) const {
  const int reason = errno;
  glue::set_errno_error(error, reason, _("Unable to write to file %s"), display_name(filename_).c_str());
  return false;
}

bool mivo_replace_file(const std::string& filename, std::string_view content, GError** error,
                       MivoAtomicFile::Kind kind) {
  MivoAtomicFile file(filename, kind);
  // Stops at the first failure, and the destructor then cleans up the sibling.
  return file.open(error) && file.write(content, error) && file.commit(error);
}

void mivo_atomic_file_remove_leftovers(const std::string& folder, std::string_view name) {
  const auto listing = glue::own(g_dir_open(folder.c_str(), 0, nullptr));
  if (!listing) return;
  constexpr std::string_view kSuffix = ".tmp";
  while (const char* entry = g_dir_read_name(listing.get())) {
    std::string_view rest = entry;
    if (!rest.ends_with(kSuffix)) continue;
    rest.remove_suffix(kSuffix.size());
    const size_t dot = rest.rfind('.');
    // With "notes.4711.tmp", `rest` is "notes.4711" and the dot is at 5, so the name is "notes"
    // and the digits are "4711". A dot at 0 would leave an empty name.
    if (dot == std::string_view::npos || dot == 0 || (!name.empty() && rest.substr(0, dot) != name)) continue;
    const std::string_view digits = rest.substr(dot + 1);
    // Nine digits fit a 32-bit pid_t. Refusing a leading zero also rules out process 0, which
    // kill() takes to mean our own process group.
    if (digits.empty() || digits.size() > 9 || digits.front() == '0' ||
        !std::ranges::all_of(digits, [](char c) { return g_ascii_isdigit(c); }))
      continue;
    const auto process = static_cast<pid_t>(std::stol(std::string(digits)));
    // Signal 0 only tests for existence. EPERM means that the process runs under another user, so
    // only ESRCH counts as dead.
    if (kill(process, 0) == 0 || errno != ESRCH) continue;
    const std::string leftover = folder + "/" + entry;
    struct stat status;
    // lstat() does not follow links, so a symbolic link with a matching name is left alone.
    if (lstat(leftover.c_str(), &status) == 0 && S_ISREG(status.st_mode)) unlink(leftover.c_str());
  }
}

// Never reports failure: if the folder cannot be opened or locked, the caller goes on without the
// lock. Files in one folder share it, so holding two such locks at once in one thread makes the
// second wait out its attempts.
MivoUpdateLock::MivoUpdateLock(const std::string& filename) {
  constexpr int kAttempts = 300;
  constexpr gulong kPause = 10'000;  // microseconds
  const std::string folder = glue::take_string(g_path_get_dirname(filename.c_str()));
  glue::Fd descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!descriptor) return;
  // Non-blocking attempts put a limit on the wait: 300 pauses of 10,000 microseconds are about 3
  // seconds.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (flock(descriptor.get(), LOCK_EX | LOCK_NB) == 0) {
      folder_ = std::move(descriptor);
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return;
    g_usleep(kPause);
  }
}
