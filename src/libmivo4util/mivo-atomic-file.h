// The one way to replace a file: write a sibling, then rename it into place. Whatever fails, and whenever
// the process dies, the name holds either the complete old content or the complete new one.
#pragma once

#include <glib.h>

#include <string>
#include <string_view>

#include "glue/fd.h"

class MivoAtomicFile {
 public:
  enum class Kind {
    // Written through a symbolic link, keeps the old file's mode and owner, and reaches the disk before
    // the rename. The sibling is "<name>.<process id>.tmp", so one thread at a time may write a name.
    kDocument,
    // Private to the user and not synced. The sibling's name is unique, so any thread may write.
    kCache,
  };

  explicit MivoAtomicFile(std::string filename, Kind kind = Kind::kDocument);
  MivoAtomicFile(const MivoAtomicFile&) = delete;
  MivoAtomicFile& operator=(const MivoAtomicFile&) = delete;
  ~MivoAtomicFile();  // removes the sibling unless it was committed

  // Errors are G_FILE_ERRORs whose message names the file.
  [[nodiscard]] bool open(GError** error);
  [[nodiscard]] bool write(std::string_view data, GError** error);
  [[nodiscard]] bool finish(GError** error);  // syncs and closes the sibling; commit does it if need be
  [[nodiscard]] bool commit(GError** error);

  // Once open, for a library or a program that wants to write the sibling by name.
  const std::string& temporary_name() const { return temporary_name_; }

  // For a file that the user knows by name, whom a sibling would only puzzle.
  void name_only_the_file_in_errors() { errors_name_the_file_ = true; }

 private:
  bool fail_to_write(GError** error) const;

  std::string filename_;
  Kind kind_;
  std::string temporary_name_;
  glue::Fd file_;
  bool finished_ = false;
  bool errors_name_the_file_ = false;
};

[[nodiscard]] bool mivo_replace_file(const std::string& filename, std::string_view content, GError** error,
                                     MivoAtomicFile::Kind kind = MivoAtomicFile::Kind::kDocument);

// Removes the siblings "<name>.<process id>.tmp" in a folder that processes left when they died while writing
// a document: those of `name`, or of any name when it is empty. A process that runs may still be writing its
// sibling, so those stay.
void mivo_atomic_file_remove_leftovers(const std::string& folder, std::string_view name = {});

// Held from reading a settings file that several processes share to replacing it, so that a change that
// another process makes meanwhile comes before our read or after our rename, and neither is lost. It locks
// the file's folder, which no rename replaces. A lock that stays taken for seconds (its holder stopped)
// is done without: a lost race is better than a program that hangs.
class MivoUpdateLock {
 public:
  explicit MivoUpdateLock(const std::string& filename);
  MivoUpdateLock(const MivoUpdateLock&) = delete;
  MivoUpdateLock& operator=(const MivoUpdateLock&) = delete;

 private:
  glue::Fd folder_;  // closing it releases the lock
};
