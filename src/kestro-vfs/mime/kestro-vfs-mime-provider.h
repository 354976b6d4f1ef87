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

  // A type that a name pattern gives, with the pattern's weight (50 where the data has none) and length.
  struct Glob {
    const char* type;
    unsigned weight;
    size_t length;
  };
  using Globs = std::vector<Glob>;

  virtual ~KestroVfsMimeProvider() = default;

  // The types whose magic fits the first bytes of a file, of the highest priority that any fits, in the order
  // of the data.
  virtual std::vector<Match> find_data(std::string_view data) const = 0;

  // The first of those.
  std::optional<Match> lookup_data(std::string_view data) const {
    const auto found = find_data(data);
    return found.empty() ? std::nullopt : std::optional(found.front());
  }

  // Every type that a pattern of that kind gives, in the order of the data, which is best first. Exact
  // lookups compare the text as given; `ignore_case` ones compare it in lower case with the patterns that
  // do not ask for their case to be kept. A suffix is valid UTF-8 and starts with a stop character.
  virtual Globs find_literals(const char* name, bool ignore_case) const = 0;
  virtual Globs find_suffixes(const char* suffix, bool ignore_case) const = 0;
  virtual Globs find_globs(const char* name) const = 0;

  // The best of those, or null.
  const char* lookup_literal(const char* name) const { return best(find_literals(name, false)); }
  const char* lookup_suffix(const char* suffix, bool ignore_case) const {
    return best(find_suffixes(suffix, ignore_case));
  }
  const char* lookup_glob(const char* name) const { return best(find_globs(name)); }

  virtual const char* lookup_alias(const char* alias) const = 0;

  // The direct parents, at most `capacity` of them.
  virtual std::vector<const char*> lookup_parents(const char* type, size_t capacity) const = 0;

  // The ASCII characters with which suffixes start.
  virtual std::string list_stop_characters() const = 0;

  // How many leading bytes the magic can look at.
  virtual size_t get_max_data_extent() const = 0;

 private:
  static const char* best(const Globs& globs) { return globs.empty() ? nullptr : globs.front().type; }
};
