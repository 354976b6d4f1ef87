/*
 * Cuts out the part of a name that a renamer may change, puts a run's moves in a workable order
 * and finds names wanted twice in one folder. The clash table is reset for a number of rows,
 * filled by one add for each row in order, and asked only then, since a later add can still turn
 * an earlier entry into a clash.
 */
#include "kestro/renamer/kestro-renamer-names.h"

#include <limits.h>

#include <algorithm>
#include <bit>
#include <unordered_map>

// The last dot counts only with text on both sides: "a.tar.gz" splits into "a.tar" and "gz", while
// ".profile" and "notes." have no suffix. The view points into `name` and must not outlive it.
std::optional<std::string_view> kestro_renamer_name_part(std::string_view name, KestroRenamerMode mode) {
  if (mode == KESTRO_RENAMER_MODE_BOTH) return name;
  const size_t dot = name.rfind('.');
  const bool has_suffix = dot != std::string_view::npos && dot > 0 && dot + 1 < name.size();
  if (mode == KESTRO_RENAMER_MODE_NAME) return has_suffix ? name.substr(0, dot) : name;
  if (has_suffix) return name.substr(dot + 1);
  return std::nullopt;
}

bool kestro_renamer_name_can_be_made(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.size() <= NAME_MAX;
}

namespace {

struct NameInFolder {
  const KestroVfsPath* folder;
  std::string_view name;

  bool operator==(const NameInFolder& other) const {
    return name == other.name && kestro_vfs_path_equal(folder, other.folder);
  }
};

struct NameInFolderHash {
  size_t operator()(const NameInFolder& key) const noexcept {
    return std::hash<std::string_view>{}(key.name) ^ kestro_vfs_path_hash(key.folder);
  }
};

}  // namespace

// For a to b and b to c, the second move blocks the first and comes out before it. For a to b and
// b to a, move 0 steps aside, move 1 takes a, then move 0 takes b.
std::vector<KestroRenamerStep> kestro_renamer_order(const std::vector<KestroRenamerMove>& moves) {
  const size_t count = moves.size();
  std::unordered_map<NameInFolder, size_t, NameInFolderHash> holders;
  holders.reserve(count);
  for (size_t i = 0; i < count; ++i)
    if (moves[i].folder) holders.emplace(NameInFolder{moves[i].folder, moves[i].from}, i);

  // The move that must go first, as its file holds the wanted name. As each name is held by one file and a
  // clash-free run wants it once, the moves form chains and circles.
  constexpr size_t kNone = SIZE_MAX;
  std::vector<size_t> blocker(count, kNone);
  for (size_t i = 0; i < count; ++i) {
    if (!moves[i].folder) continue;
    const auto found = holders.find({moves[i].folder, moves[i].to});
    if (found != holders.end() && found->second != i) blocker[i] = found->second;
  }

  enum class Mark : char { kNew, kOnPath, kDone };
  std::vector<Mark> marks(count, Mark::kNew);
  std::vector<KestroRenamerStep> steps;
  steps.reserve(count);
  std::vector<size_t> path;
  for (size_t start = 0; start < count; ++start) {
    path.clear();
    size_t at = start;
    for (; at != kNone && marks[at] == Mark::kNew; at = blocker[at]) {
      marks[at] = Mark::kOnPath;
      path.push_back(at);
    }
    // Back on the path: the circle closes at `at`, which steps aside and so frees the name for the last.
    if (at != kNone && marks[at] == Mark::kOnPath) steps.push_back({at, true});
    std::reverse(path.begin(), path.end());
    for (const size_t move : path) {
      steps.push_back({move});
      marks[move] = Mark::kDone;
    }
  }
  return steps;
}

void KestroRenamerClashes::reset(size_t capacity) {
  entries_.clear();
  entries_.reserve(capacity);
  // A power of two lets a mask do the work of a modulo, and doubling the capacity keeps free slots
  // to end each probe: 5 rows get 16 slots.
  slots_.assign(std::bit_ceil(2 * capacity), {});
}

void KestroRenamerClashes::add(const KestroVfsPath* folder, const char* name, bool renamed) {
  g_assert(2 * entries_.size() < slots_.size());
  const auto place = static_cast<uint32_t>(entries_.size());
  entries_.push_back({folder, name, place, false, renamed});
  // Without a folder the entry just keeps places equal to row numbers and clashes with nothing.
  if (!folder) return;

  const std::string_view text = name;
  const size_t hash = std::hash<std::string_view>{}(text) ^ kestro_vfs_path_hash(folder);
  // Zero marks a free slot, so the lowest bit is set in every stored hash.
  const Slot wanted{static_cast<uint32_t>(hash) | 1, place};
  for (size_t probe = hash;; ++probe) {
    Slot& slot = slots_[probe & (slots_.size() - 1)];
    if (slot.hash == 0) {
      slot = wanted;
      return;
    }
    Entry& first = entries_[slot.place];
    if (slot.hash == wanted.hash && text == first.name && kestro_vfs_path_equal(folder, first.folder)) {
      // Later entries point to the first with their name, which gathers the flags for all of them.
      entries_.back().first = slot.place;
      first.shared = true;
      first.renamed |= renamed;
      return;
    }
  }
}

bool KestroRenamerClashes::clashes(size_t place) const {
  const Entry& first = entries_[entries_[place].first];
  // Equal names clash only if at least one of them is new.
  return first.shared && first.renamed;
}
