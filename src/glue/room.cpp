#include "glue/room.h"

#include <malloc.h>

#include <atomic>
#include <thread>

#include "glue/source.h"

namespace glue {

void hand_back_memory_soon() {
  static std::atomic<bool> pending = false;
  if (pending.exchange(true)) return;
  idle(G_PRIORITY_LOW, [] {
    // Handing back walks every free block of every heap, which takes a tenth of a second once a million
    // files have gone. Each heap is locked while its turn lasts, so whoever frees much should hand back as
    // it goes.
    std::thread([] {
      pending = false;
      malloc_trim(0);
    }).detach();
  }).detach();
}

void merge_freed_blocks() {
  // Any change of a setting merges the main heap's freed blocks first; this one keeps the heap's default.
  constexpr int kQuickBlocks = 64 * static_cast<int>(sizeof(size_t)) / 4;
  mallopt(M_MXFAST, kQuickBlocks);
}

}  // namespace glue
