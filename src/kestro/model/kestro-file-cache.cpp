#include "kestro/model/kestro-file-cache.h"

#include <algorithm>
#include <bit>

#include "glue/room.h"

KestroFileCache& KestroFileCache::instance() {
  // Never destroyed: files may outlive static destructors.
  static auto& cache = *new KestroFileCache;
  return cache;
}

KestroFile* KestroFileCache::find(const KestroVfsPath* path) const {
  for (size_t i = home_of(path->hash); slots_[i].file; i = wrap(i + 1)) {
    if (slots_[i].hash == path->hash && kestro_vfs_path_equal(kestro_file_get_path(slots_[i].file), path))
      return slots_[i].file;
  }
  return nullptr;
}

void KestroFileCache::place(const Slot& entry) {
  size_t i = home_of(entry.hash);
  while (slots_[i].file) i = wrap(i + 1);
  slots_[i] = entry;
}

void KestroFileCache::insert(KestroFile* file) {
  reserve(++count_);
  place({file, kestro_file_get_path(file)->hash});
}

void KestroFileCache::erase(const KestroFile* file) {
  size_t hole = home_of(kestro_file_get_path(file)->hash);
  while (slots_[hole].file != file) hole = wrap(hole + 1);
  // A search stops at an empty slot, so the entries that had to pass this one move back.
  for (size_t i = wrap(hole + 1); slots_[i].file; i = wrap(i + 1)) {
    if (wrap(i - home_of(slots_[i].hash)) < wrap(i - hole)) continue;
    slots_[hole] = slots_[i];
    hole = i;
  }
  slots_[hole] = {};
  --count_;
  // Once a folder of a million files has gone, its table would otherwise stay for good.
  if (slots_.size() > kFewestSlots && count_ < slots_.size() / 8) {
    for (const Slot& entry :
         std::exchange(slots_, std::vector<Slot>(std::max(kFewestSlots, std::bit_ceil(4 * count_)))))
      if (entry.file) place(entry);
    glue::hand_back_memory_soon();
  }
}

void KestroFileCache::reserve(size_t count) {
  const size_t needed = count + count / 3 + 1;
  if (needed <= slots_.size()) return;
  for (const Slot& entry : std::exchange(slots_, std::vector<Slot>(std::bit_ceil(needed))))
    if (entry.file) place(entry);
}
