// Spreads many independent system calls over the processors.
#pragma once

#include <cstddef>
#include <functional>

// Calls `work` once for each index below `count` and returns when all are done. A small count stays on the
// calling thread.
void kestro_parallel_for(size_t count, const std::function<void(size_t)>& work);
