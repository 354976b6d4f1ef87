// A file and the name that it is to get.
#pragma once

#include "kestro/model/kestro-file.h"

struct KestroRenamerPair {
  glue::Ref<KestroFile> file;
  std::string name;
};

using KestroRenamerPairList = std::vector<KestroRenamerPair>;

#define KESTRO_TYPE_RENAMER_PAIR (kestro_renamer_pair_get_type())
inline GType kestro_renamer_pair_get_type() {
  static const GType type = glue::register_boxed<KestroRenamerPair>("KestroRenamerPair");
  return type;
}
