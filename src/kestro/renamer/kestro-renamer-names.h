// The two rules behind the preview: which part of a name a renamer sees, and which names clash.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "kestro-vfs/core/kestro-vfs-path.h"
#include "kestro/model/kestro-enum-types.h"

// The piece of the name that the mode covers. The suffix is what follows the last dot, unless that is the
// first or the last character; asking for the suffix of a name without one gives nothing.
std::optional<std::string_view> kestro_renamer_name_part(std::string_view name, KestroRenamerMode mode);

// Whether a file can be given the name: not empty, not "." or "..", without "/", and not too long.
bool kestro_renamer_name_can_be_made(std::string_view name);

// One rename of a run: the file's folder, its name now and the name that it is to get.
struct KestroRenamerMove {
  const KestroVfsPath* folder;
  std::string_view from;
  std::string_view to;
};

// A move by its place in the list. A parking step moves the file aside to a temporary name; its own step
// comes later.
struct KestroRenamerStep {
  size_t move;
  bool park = false;
};

// Orders the moves so that each name is given up before another file takes it, which lets files swap or
// shift their names. Where names go round in a circle, the first file of it is parked. Moves that wait for
// no other keep the list's order.
std::vector<KestroRenamerStep> kestro_renamer_order(const std::vector<KestroRenamerMove>& moves);

// Finds the files that would end up with one name in one folder, in constant time for each.
class KestroRenamerClashes {
 public:
  // Forgets everything, and makes room for that many files.
  void reset(size_t capacity);

  // Folder and name are borrowed until the next reset. A file without a folder clashes with nothing.
  void add(const KestroVfsPath* folder, const char* name, bool renamed);

  // About the file that was added in that place. Files that all keep their names do not clash.
  bool clashes(size_t place) const;

 private:
  struct Entry {
    const KestroVfsPath* folder;
    const char* name;
    uint32_t first;  // the place of the first file with this name, which keeps the two flags for all
    bool shared;
    bool renamed;
  };
  struct Slot {
    uint32_t hash = 0;  // never 0 when taken
    uint32_t place = 0;
  };

  std::vector<Entry> entries_;
  // Probed linearly. It is refilled for every keystroke, which a table of nodes would make slow.
  std::vector<Slot> slots_;
};
