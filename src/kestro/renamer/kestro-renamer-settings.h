// What the bulk renamer remembers, in "Kestro/renamerrc": the renamer and mode of the last run, and for each
// renamer the settings with which it last ran.
#pragma once

#include <vector>

#include "glue/ref.h"
#include "kestro/model/kestro-enum-types.h"
#include "kestrox/kestrox.h"

struct KestroRenamerChoice {
  int renamer = 0;  // an index
  KestroRenamerMode mode = KESTRO_RENAMER_MODE_NAME;
};

// Gives each renamer its stored settings, and returns what was chosen last.
KestroRenamerChoice kestro_renamer_settings_load(const std::vector<glue::Ref<KestroxRenamer>>& renamers);

// Leaves the settings of other renamers as they are. A failure is not worth holding up the run for.
void kestro_renamer_settings_save(KestroxRenamer* renamer, KestroRenamerMode mode);
