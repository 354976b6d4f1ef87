// Recognising a type by the first bytes of a file: the byte test that both providers use, and the rules
// of a "magic" file.
#pragma once

#include <cstdint>

#include "kestro-vfs/mime/kestro-vfs-mime-provider.h"

// Real rules nest a handful of levels; deeper ones are damage.
constexpr unsigned kKestroVfsMimeMagicMaxDepth = 64;

// Whether the value stands at one of the `range` offsets from `start` on. The mask is empty or as long as
// the value.
bool _kestro_vfs_mime_magic_find(std::string_view data, uint32_t start, uint32_t range,
                                 std::string_view value, std::string_view mask);

class KestroVfsMimeMagic {
 public:
  struct Rule {
    uint32_t indent = 0;
    uint32_t start = 0;
    uint32_t range = 1;
    std::string value;
    std::string mask;
  };

  struct Section {
    std::string type;
    unsigned priority = 0;
    std::vector<Rule> rules;
  };

  // Reads the content of a "magic" file. A damaged section is left out.
  explicit KestroVfsMimeMagic(std::string_view content);

  // As the provider's `find_data`.
  std::vector<KestroVfsMimeProvider::Match> find(std::string_view data) const;
  size_t max_extent() const { return max_extent_; }

 private:
  std::vector<Section> sections_;  // in the order in which they are tried
  size_t max_extent_ = 0;
};
