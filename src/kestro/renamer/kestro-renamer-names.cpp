#include "kestro/renamer/kestro-renamer-names.h"

#include <limits.h>

#include <bit>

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

void KestroRenamerClashes::reset(size_t capacity) {
  entries_.clear();
  entries_.reserve(capacity);
  slots_.assign(std::bit_ceil(2 * capacity), {});
}

void KestroRenamerClashes::add(const KestroVfsPath* folder, const char* name, bool renamed) {
  g_assert(2 * entries_.size() < slots_.size());
  const auto place = static_cast<uint32_t>(entries_.size());
  entries_.push_back({folder, name, place, false, renamed});
  if (!folder) return;

  const std::string_view text = name;
  const size_t hash = std::hash<std::string_view>{}(text) ^ kestro_vfs_path_hash(folder);
  const Slot wanted{static_cast<uint32_t>(hash) | 1, place};
  for (size_t probe = hash;; ++probe) {
    Slot& slot = slots_[probe & (slots_.size() - 1)];
    if (slot.hash == 0) {
      slot = wanted;
      return;
    }
    Entry& first = entries_[slot.place];
    if (slot.hash == wanted.hash && text == first.name && kestro_vfs_path_equal(folder, first.folder)) {
      entries_.back().first = slot.place;
      first.shared = true;
      first.renamed |= renamed;
      return;
    }
  }
}

bool KestroRenamerClashes::clashes(size_t place) const {
  const Entry& first = entries_[entries_[place].first];
  return first.shared && first.renamed;
}
