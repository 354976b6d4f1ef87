// The XML text of the actions file.
#pragma once

#include "kestro-uca/kestro-uca-item.h"

// Appends the actions, with the names and descriptions that suit the locale best. After a failure, `items`
// holds those that were complete before it.
[[nodiscard]] bool kestro_uca_file_parse(std::string_view text, const char* locale,
                                         std::vector<KestroUcaModelItem>& items, GError** error);

// The texts of the items must be UTF-8.
std::string kestro_uca_file_format(const std::vector<KestroUcaModelItem>& items);
