// What the process's allocations hold at a moment, to show that a structure gives back its room.
#pragma once

#include <cstddef>

#ifdef __SANITIZE_ADDRESS__
// Of the sanitizer's interface, whose header not every compiler ships.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace test {

// The bytes that all threads have allocated and not freed.
inline size_t heap_in_use() {
#ifdef __SANITIZE_ADDRESS__
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
#endif
}

}  // namespace test
