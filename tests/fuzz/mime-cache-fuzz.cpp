/*
 * Opens arbitrary bytes as a MIME cache and, if they are accepted, asks it each kind of question;
 * the strings it answers with must lie inside those bytes.
 */
#include <glib.h>

#include "kestro-vfs/mime/kestro-vfs-mime-cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto cache = kestro_vfs_mime_cache_open_bytes(input);
  if (!cache) return 0;

  std::vector<const char*> answers = cache->lookup_parents("a/child", 128);
  answers.insert(answers.end(), {cache->lookup_alias("a/alias"), cache->lookup_literal("core"),
                                 cache->lookup_glob("README"), cache->lookup_suffix(".GZ", true)});
  if (const auto match = cache->lookup_data(input.substr(0, 256))) answers.push_back(match->type);
  (void)cache->list_stop_characters();

  // The comparison is strict because the terminating zero has to lie inside as well.
  for (const char* answer : answers) g_assert(!answer || answer + strlen(answer) < input.data() + size);
  return 0;
}
