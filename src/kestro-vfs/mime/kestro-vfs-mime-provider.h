// The source of MIME data for one data directory. Read-only once made; the texts that it returns are its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class KestroVfsMimeProvider {
 public:
  struct Match {
    const char* type;
    unsigned priority;
  };

  virtual ~KestroVfsMimeProvider() = default;

  // The type whose magic fits the first bytes of a file.
  virtual std::optional<Match> lookup_data(std::string_view data) const = 0;

  // These give a type name or null. A suffix is valid UTF-8 and starts with a stop character.
  virtual const char* lookup_literal(const char* name) const = 0;
  virtual const char* lookup_suffix(const char* suffix, bool ignore_case) const = 0;
  virtual const char* lookup_glob(const char* name) const = 0;
  virtual const char* lookup_alias(const char* alias) const = 0;

  // The direct parents, at most `capacity` of them.
  virtual std::vector<const char*> lookup_parents(const char* type, size_t capacity) const = 0;

  // The ASCII characters with which suffixes start.
  virtual std::string list_stop_characters() const = 0;

  // How many leading bytes the magic can look at.
  virtual size_t get_max_data_extent() const = 0;
};
