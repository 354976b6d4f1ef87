/*
 * Keeps pixbufs in a map, and the recent ones also in a ring whose extra references carry them
 * through the sweep.
 */
#include "kestro/model/kestro-pixbuf-cache.h"

#include <algorithm>

namespace {

constexpr guint kSweepDelay = 30000;  // milliseconds

}  // namespace

const glue::Ref<GdkPixbuf>* KestroPixbufCache::find(const Key& key) {
  const auto entry = entries_.find(key);
  if (entry == entries_.end()) return nullptr;
  mark_used(entry->second);
  return &entry->second;
}

glue::Ref<GdkPixbuf> KestroPixbufCache::insert(Key key, glue::Ref<GdkPixbuf> pixbuf) {
  entries_.insert_or_assign(std::move(key), pixbuf);
  mark_used(pixbuf);
  return pixbuf;
}

void KestroPixbufCache::clear() {
  entries_.clear();
  recent_ = {};
}

void KestroPixbufCache::mark_used(const glue::Ref<GdkPixbuf>& pixbuf) {
  // A pixbuf already in the ring keeps its slot, so the one replaced is the earliest to enter, not
  // the longest unused.
  if (pixbuf && std::find(recent_.begin(), recent_.end(), pixbuf) == recent_.end()) {
    recent_[next_recent_] = pixbuf;
    next_recent_ = (next_recent_ + 1) % recent_.size();
  }
  if (!sweep_timer_) sweep_timer_ = glue::timeout(G_PRIORITY_LOW, kSweepDelay, [this] { sweep(); });
}

void KestroPixbufCache::sweep() {
  std::erase_if(entries_, [](const auto& entry) {
    // A count of one means that only the map holds it.
    return !entry.second || G_OBJECT(entry.second.get())->ref_count == 1;
  });
}
