// A standard container keeps the room that its most entries took. For what a folder of a million files
// fills, that would be megabytes held for good once the files have gone.
#pragma once

#include <cstddef>
#include <vector>

namespace glue {

// The heap that held a million files' records stays the process's after they have gone, until it is handed
// back: this does so on a thread of its own once the main loop has nothing else to do. Each thread that
// allocated has a heap of its own, and all of them are handed back; each is locked during its turn, which
// lasts as long as what it gives back is big. May be called on any thread.
void hand_back_memory_soon();

// Merges the small blocks freed so far on the main heap. The heap keeps them apart until some later
// allocation merges all of them at once, which after a million files holds that allocation for a tenth of
// a second: a caller that frees in portions has each portion pay for its own.
void merge_freed_blocks();

// Empties a container and gives back its room. Neither clear() nor assigning {} does: the braces pick the
// assignment from an empty initializer list, which keeps the room as clear() does.
template <typename Container>
void empty_out(Container& container) {
  container = Container();
}

// Gives back a vector's room once less than a quarter of it is used, so that a run of removals copies
// fewer entries than it removes.
template <typename T>
void give_back_room(std::vector<T>& items) {
  constexpr size_t kKeptBytes = 16 * 1024;  // not worth a copy
  if (items.capacity() * sizeof(T) > kKeptBytes && items.size() < items.capacity() / 4) items.shrink_to_fit();
}

}  // namespace glue
