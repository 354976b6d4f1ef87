/*
 * Hands out the indexes in batches through a shared atomic counter, to helper threads and the
 * caller alike, until the counter passes the count.
 */
#include "kestro/model/kestro-parallel.h"

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

constexpr size_t kBatch = 256;
constexpr size_t kMostThreads = 8;

struct Loop {
  size_t count;
  const std::function<void(size_t)>& work;
  std::atomic<size_t> next = 0;
};

gpointer run(gpointer data) {
  auto& loop = *static_cast<Loop*>(data);
  for (size_t first = 0; (first = loop.next.fetch_add(kBatch)) < loop.count;)
    for (size_t i = first; i < std::min(first + kBatch, loop.count); ++i) loop.work(i);
  return nullptr;
}

}  // namespace

void kestro_parallel_for(size_t count, const std::function<void(size_t)>& work) {
  Loop loop{count, work};
  std::vector<GThread*> helpers;
  // 511 indexes stay on the caller; 1000 give 1000 / 256 = 3 threads, the caller among them.
  if (count >= 2 * kBatch) {
    const size_t threads = std::min({count / kBatch, size_t{g_get_num_processors()}, kMostThreads});
    for (size_t i = 1; i < threads; ++i)
      if (GThread* helper = g_thread_try_new("kestro-files", run, &loop, nullptr)) helpers.push_back(helper);
  }
  run(&loop);
  // The helpers use `loop` on this stack, so they must end first.
  for (GThread* helper : helpers) g_thread_join(helper);
}
