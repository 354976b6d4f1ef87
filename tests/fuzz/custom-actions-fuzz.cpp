#include <cstdint>

#include "kestro-uca/kestro-uca-file.h"

// Whatever could be read must, once saved, read again without a fault and without losing an action.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<KestroUcaModelItem> items;
  (void)kestro_uca_file_parse({reinterpret_cast<const char*>(data), size}, "de_DE.UTF-8", items, nullptr);
  std::vector<KestroUcaModelItem> again;
  if (!kestro_uca_file_parse(kestro_uca_file_format(items), "C", again, nullptr)) abort();
  if (again.size() != items.size()) abort();
  for (size_t i = 0; i < items.size(); ++i)
    if (again[i].types != items[i].types || again[i].multiple() != items[i].multiple()) abort();
  return 0;
}
