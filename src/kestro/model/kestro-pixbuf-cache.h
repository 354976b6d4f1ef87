// Loaded icons and thumbnails by name and size. Half a minute after use, those that nobody else holds are let
// go, except for the 32 most recent.
#pragma once

#include <array>
#include <string>
#include <unordered_map>

#include "glue/source.h"

class KestroPixbufCache {
 public:
  struct Key {
    std::string name;
    int width = 0;
    int height = 0;
    std::array<gint64, 2> version{};  // for a thumbnail, the modification time and size of its file

    bool operator==(const Key&) const = default;
  };

  // Null when there is no entry. An entry may itself be null, which remembers a failure until the sweep.
  const glue::Ref<GdkPixbuf>* find(const Key& key);

  // Returns the pixbuf.
  glue::Ref<GdkPixbuf> insert(Key key, glue::Ref<GdkPixbuf> pixbuf);

  void clear();

 private:
  struct KeyHash {
    size_t operator()(const Key& key) const {
      return (std::hash<std::string>{}(key.name) * 31 + key.width) * 31 + key.height;
    }
  };

  void mark_used(const glue::Ref<GdkPixbuf>& pixbuf);
  void sweep();

  std::unordered_map<Key, glue::Ref<GdkPixbuf>, KeyHash> entries_;
  std::array<glue::Ref<GdkPixbuf>, 32> recent_;
  size_t next_recent_ = 0;
  glue::Source sweep_timer_;
};
