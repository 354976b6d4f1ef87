#include "glue/room.h"

#include <malloc.h>

#include <atomic>

#include "glue/source.h"

namespace glue {

void hand_back_memory_soon() {
  static std::atomic<bool> pending = false;
  if (pending.exchange(true)) return;
  idle(G_PRIORITY_LOW, [] {
    pending = false;
    malloc_trim(0);
  }).detach();
}

}  // namespace glue
