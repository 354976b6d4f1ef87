// The install folders, relocated to wherever the executable lies. Each is also exported to the environment.
#pragma once

#include <string>

enum ExtraPrefixDir : unsigned {
  EXTRA_PREFIX_PREFIXDIR,
  EXTRA_PREFIX_BINDIR,
  EXTRA_PREFIX_LIBDIR,
  EXTRA_PREFIX_LIBEXECDIR,
  EXTRA_PREFIX_DATADIR,
  EXTRA_PREFIX_SYSCONFDIR,
  EXTRA_PREFIX_LOCALEDIR,
  EXTRA_PREFIX_KESTROXDIR,
};

// Computes and exports all folders, unless that has happened already. `base` is the one that holds the
// executable. Call it before any thread starts; extra_resource_init does.
void extra_prefix_init(const char* program_name, ExtraPrefixDir base);

const std::string& extra_prefix_get_dir(ExtraPrefixDir kind);

// Remembers the executable's file name, for running helper commands. Only the first call counts.
void extra_prefix_set_self_path(const char* program_name);
std::string extra_prefix_get_self_path();
