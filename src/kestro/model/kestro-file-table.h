// A value for each of many file objects, found by the object's address.
//
// One flat array, probed linearly: a table of a million separate nodes takes a million allocations to build
// and as many frees to let go of, each a wait for memory, and a folder builds one on its first removal.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "kestro/model/kestro-file.h"

template <typename Value>
class KestroFileTable {
 public:
  std::optional<Value> find(const KestroFile* file) const {
    if (slots_.empty()) return std::nullopt;
    const Slot& slot = slots_[slot_of(file)];
    return slot.file ? std::optional<Value>(slot.value) : std::nullopt;
  }

  void set(const KestroFile* file, Value value) {
    reserve(count_ + 1);
    Slot& slot = slots_[slot_of(file)];
    if (!slot.file) ++count_;
    slot = {file, std::move(value)};
  }

  // What the file had, if it was there.
  std::optional<Value> erase(const KestroFile* file) {
    if (slots_.empty()) return std::nullopt;
    const size_t mask = slots_.size() - 1;
    size_t hole = slot_of(file);
    if (!slots_[hole].file) return std::nullopt;
    std::optional<Value> value(std::move(slots_[hole].value));
    // Each later entry of the run moves back into the hole unless that would put it before its home slot.
    for (size_t next = (hole + 1) & mask; slots_[next].file; next = (next + 1) & mask) {
      if (((next - home(slots_[next].file)) & mask) >= ((next - hole) & mask)) {
        slots_[hole] = std::move(slots_[next]);
        hole = next;
      }
    }
    slots_[hole] = {};
    --count_;
    // What a million files held goes with them.
    if (slots_.size() > kSmallest && 8 * count_ < slots_.size())
      rehash(std::bit_ceil(std::max(kSmallest, 4 * count_)));
    return value;
  }

  void reserve(size_t count) {
    const size_t capacity = std::bit_ceil(std::max(kSmallest, 2 * count));
    if (capacity > slots_.size()) rehash(capacity);
  }

  size_t size() const { return count_; }

 private:
  struct Slot {
    const KestroFile* file = nullptr;
    Value value{};
  };

  static constexpr size_t kSmallest = 16;

  size_t home(const KestroFile* file) const {
    // Multiplying spreads the aligned addresses of neighbouring records over the high bits, which are kept.
    return static_cast<size_t>((reinterpret_cast<std::uintptr_t>(file) * UINT64_C(0x9E3779B97F4A7C15)) >>
                               shift_);
  }

  // Where the file is, or the free slot where it would go.
  size_t slot_of(const KestroFile* file) const {
    const size_t mask = slots_.size() - 1;
    size_t slot = home(file);
    while (slots_[slot].file && slots_[slot].file != file) slot = (slot + 1) & mask;
    return slot;
  }

  void rehash(size_t capacity) {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(capacity));
    shift_ = 64 - std::countr_zero(capacity);
    for (Slot& entry : old)
      if (entry.file) slots_[slot_of(entry.file)] = std::move(entry);
  }

  std::vector<Slot> slots_;  // a power of two of them, at most half taken
  size_t count_ = 0;
  int shift_ = 64;
};
