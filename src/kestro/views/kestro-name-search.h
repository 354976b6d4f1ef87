// How the icon views match a typed key against names: as a glob from the start of the name, and ignoring
// case unless the key holds a capital.
#pragma once

#include <string>

#include "glue/ref.h"

class KestroNameSearch {
 public:
  // The pattern is compiled anew only when the key differs from the last one.
  bool matches(const char* key, const char* name);

 private:
  std::string key_;
  glue::Owned<GPatternSpec> pattern_;
  bool case_sensitive_ = true;
};
