/*
 * Builds magic rules from arbitrary bytes and matches them against the whole input, its second
 * half and nothing.
 */
#include "kestro-vfs/mime/kestro-vfs-mime-magic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const KestroVfsMimeMagic magic(input);
  for (std::string_view sample : {input, input.substr(size / 2), std::string_view("")})
    (void)magic.find(sample);
  return 0;
}
