// A launcher as it was read at one moment, and the trust that the user gives launchers.
//
// Anyone can write a desktop entry, and an archive or a shared folder hands it the execute bit as well, so
// neither its content nor its mode is trust. A launcher is trusted when it lies among the installed
// applications, or when the user has marked it as it now is: the mark holds the file's owner, its place on
// the disk and a digest of its text, so a file that is rewritten or replaced is no longer marked.
#pragma once

#include <gdk/gdk.h>

#include <optional>
#include <string>

#include "kestro-vfs/core/kestro-vfs-path.h"

// Where the marks are kept, above this layer; start-up hands them in. Without them nothing is marked.
struct KestroVfsTrustMarks {
  // Whether the mark of the file holds this identity. Any thread may ask.
  bool (*holds)(const std::string& filename, const std::string& identity) = nullptr;
  // On the main thread.
  void (*set)(const std::string& filename, const std::string& identity) = nullptr;
};
void kestro_vfs_set_trust_marks(KestroVfsTrustMarks marks);

struct KestroVfsLauncher {
  std::string filename;
  std::string target;    // the file that a link leads to, or the file itself
  std::string text;      // what runs, whatever the file holds by then
  std::string identity;  // what a mark is bound to
  bool installed = false;
};

// Reads a desktop entry, following links.
[[nodiscard]] std::optional<KestroVfsLauncher> kestro_vfs_launcher_read(const std::string& filename,
                                                                        GError** error);

// Whether the two readings found the same text in the same file.
bool kestro_vfs_launcher_equal(const KestroVfsLauncher& a, const KestroVfsLauncher& b);

bool kestro_vfs_launcher_is_trusted(const KestroVfsLauncher& launcher);

// A link to a marked launcher is trusted too. Marks the launcher as it was read, under the name that was
// read, and tells the file monitor, since it now shows its own name and icon.
void kestro_vfs_launcher_trust(const KestroVfsLauncher& launcher);

// What it runs: its command, or the location that it opens. Empty for an entry that does neither.
std::optional<std::string> kestro_vfs_launcher_get_command(const KestroVfsLauncher& launcher);

// Runs the entry as it was read, whether or not it is trusted: the caller has decided. The screen and the
// folder may be null.
[[nodiscard]] bool kestro_vfs_launcher_run(const KestroVfsLauncher& launcher, GdkScreen* screen,
                                           const KestroVfsPathList& path_list, const char* working_directory,
                                           GError** error);
