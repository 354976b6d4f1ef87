// The order of file names: runs of digits compare as numbers of any length (fewer leading zeros first),
// other ASCII characters by code point, and the rest as the locale collates them.
#pragma once

#include <cstdint>
#include <vector>

// Compares two UTF-8 names: negative, 0 or positive.
int kestro_compare_names(const char* a, const char* b, bool case_sensitive);

// The indexes of the names in ascending order; equal names keep their order. Much faster than sorting with
// the comparison, and safe where the locale makes that intransitive.
std::vector<uint32_t> kestro_sort_names(const std::vector<const char*>& names, bool case_sensitive);
