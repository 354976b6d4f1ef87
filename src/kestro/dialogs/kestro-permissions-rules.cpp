#include "kestro/dialogs/kestro-permissions-rules.h"

#include <glib.h>

#include <algorithm>

namespace {

constexpr mode_t kAllExecute = 0111;
constexpr gid_t kFirstOrdinaryGroup = 100;

// The execute bits of the classes that may read.
mode_t execute_for_readers(mode_t mode) {
  return (mode >> 2) & kAllExecute;
}

}  // namespace

int kestro_permissions_get_access(mode_t mode, KestroUserClass who) {
  return static_cast<int>(mode >> (3 * who + 1)) & 3;
}

KestroModeChange kestro_permissions_change_access(KestroUserClass who, int access) {
  const int shift = 3 * who;
  const mode_t mode = static_cast<mode_t>(access) << (shift + 1);
  return {07U << shift, mode | execute_for_readers(mode), 06U << shift, mode};
}

KestroModeChange kestro_permissions_change_program(bool executable) {
  return {.file_mask = kAllExecute, .file_mode = executable ? kAllExecute : 0};
}

bool kestro_permissions_are_inconsistent(mode_t folder_mode) {
  return (folder_mode & kAllExecute) != execute_for_readers(folder_mode);
}

KestroModeChange kestro_permissions_repair(mode_t folder_mode) {
  return {.folder_mask = 0511, .folder_mode = 0500 | execute_for_readers(folder_mode)};
}

std::vector<KestroGroupRow> kestro_permissions_arrange_groups(const KestroGroupRow& own,
                                                              std::vector<KestroGroupRow> candidates) {
  std::ranges::stable_sort(candidates, [](const auto& a, const auto& b) {
    return g_ascii_strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
  });

  std::vector<KestroGroupRow> rows{own};
  for (const bool ordinary : {true, false}) {
    const size_t start = rows.size();
    for (const KestroGroupRow& group : candidates) {
      if (group.id == own.id || (group.id >= kFirstOrdinaryGroup) != ordinary) continue;
      if (rows.size() == start) rows.emplace_back();
      rows.push_back(group);
    }
  }
  return rows;
}
