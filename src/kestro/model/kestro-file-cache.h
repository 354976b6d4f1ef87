// Finds the live file object of a path. It holds no references: a file takes its own entry out.
//
// Listing a big folder is mostly insertions here, and a node-based map would spend more time waiting for
// memory than everything else takes together. So this is one flat array, probed linearly.
#pragma once

#include <vector>

#include "kestro/model/kestro-file.h"

class KestroFileCache {
 public:
  static KestroFileCache& instance();

  KestroFile* find(const KestroVfsPath* path) const;

  // A file is entered under its path, which must be free and must not change until the file is erased.
  void insert(KestroFile* file);
  void erase(const KestroFile* file);

  void reserve(size_t count);
  size_t slot_count() const { return slots_.size(); }

  // Announces a lookup, so that its memory is fetched while other work goes on.
  void prefetch(const KestroVfsPath* path) const { __builtin_prefetch(&slots_[home_of(path->hash)]); }

 private:
  struct Slot {
    KestroFile* file = nullptr;
    guint hash = 0;
  };

  size_t home_of(guint hash) const { return wrap(hash * 0x9e3779b97f4a7c15ULL >> 32); }
  size_t wrap(size_t index) const { return index & (slots_.size() - 1); }
  void place(const Slot& entry);

  static constexpr size_t kFewestSlots = 256;
  std::vector<Slot> slots_ = std::vector<Slot>(kFewestSlots);  // a power of two, never more than 3/4 full
  size_t count_ = 0;
};
