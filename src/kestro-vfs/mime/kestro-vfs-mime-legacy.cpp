#include "kestro-vfs/mime/kestro-vfs-mime-legacy.h"

#include <fnmatch.h>

#include <charconv>
#include <unordered_set>

#include "glue/ref.h"
#include "glue/text.h"
#include "kestro-vfs/mime/kestro-vfs-mime-lines.h"
#include "kestro-vfs/mime/kestro-vfs-mime-magic.h"
#include "libmivo4util/mivo-utils.h"

GLUE_OWNED(GStringChunk, g_string_chunk_free);

namespace {

using Glob = KestroVfsMimeProvider::Glob;
using Globs = KestroVfsMimeProvider::Globs;
using TypeTable = std::unordered_map<std::string_view, const char*>;
using GlobTable = std::unordered_map<std::string_view, Globs>;

constexpr unsigned kDefaultWeight = 50;

// A type that hides the patterns of the directories after this one, rather than a pattern.
constexpr std::string_view kNoGlobs = "__NOGLOBS__";

const char* find_type(const TypeTable& table, std::string_view key) {
  const auto found = table.find(key);
  return found == table.end() ? nullptr : found->second;
}

void add_globs(const GlobTable& table, std::string_view key, Globs& found) {
  const auto entry = table.find(key);
  if (entry != table.end()) found.insert(found.end(), entry->second.begin(), entry->second.end());
}

bool has_wildcard(std::string_view pattern) {
  return pattern.find_first_of("*?[") != std::string_view::npos;
}

// Most names are in lower case already, and each name of unknown type is looked up several times.
bool is_lower_ascii(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return g_ascii_isupper(c) || (c & 0x80); });
}

std::string lower_each_character(std::string_view text) {
  std::string lower;
  for (const char* c = text.data(); c < text.data() + text.size(); c = g_utf8_next_char(c)) {
    char bytes[6];
    lower.append(bytes, g_unichar_to_utf8(g_unichar_tolower(g_utf8_get_char(c)), bytes));
  }
  return lower;
}

std::string read_if_present(const std::string& file_name) {
  return mivo_read_regular_file(file_name.c_str()).value_or("");
}

// Visits the two fields of each line of "aliases" or "subclasses".
template <typename Visit>
void for_each_pair(const std::string& file_name, Visit visit) {
  _kestro_vfs_mime_for_each_line(read_if_present(file_name), [&](std::string_view line) {
    const std::string_view first = line.substr(0, line.find_first_of(" \t\v\f"));
    const std::string_view second = glue::trim(line.substr(first.size()));
    if (!second.empty()) visit(first, second);
  });
}

// A line of "globs2", "weight:type:pattern" with an optional ":flags", or of "globs", "type:pattern".
struct GlobLine {
  unsigned weight = kDefaultWeight;
  std::string_view type;
  std::string_view pattern;
  bool keeps_case = false;
};

std::optional<GlobLine> parse_glob_line(std::string_view line, bool weighted) {
  GlobLine parsed;
  if (weighted) {
    const size_t colon = line.find(':');
    const auto number =
        std::from_chars(line.data(), line.data() + std::min(colon, line.size()), parsed.weight);
    if (colon == std::string_view::npos || number.ptr != line.data() + colon || parsed.weight > 100)
      return std::nullopt;
    line.remove_prefix(colon + 1);
  }
  const size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos || colon + 1 == line.size()) return std::nullopt;
  parsed.type = line.substr(0, colon);
  parsed.pattern = line.substr(colon + 1);
  if (const size_t flags = parsed.pattern.rfind(':'); weighted && flags != std::string_view::npos) {
    for (const std::string& flag : glue::split(parsed.pattern.substr(flags + 1), ","))
      parsed.keeps_case = parsed.keeps_case || flag == "cs";
    parsed.pattern = parsed.pattern.substr(0, flags);
  }
  if (parsed.pattern.empty() || parsed.pattern == kNoGlobs) return std::nullopt;
  return parsed;
}

class KestroVfsMimeLegacy final : public KestroVfsMimeProvider {
 public:
  // `weighted` for "globs2", whose patterns have weights and, unless they keep their case, stand in lower
  // case. Those of "globs" are compared as they stand, and in lower case.
  KestroVfsMimeLegacy(const std::string& folder, std::string_view globs, bool weighted)
      : magic_(read_if_present(folder + "/magic")) {
    // A pattern given twice for a type, once keeping its case and once not, is as its first line says.
    std::unordered_set<std::string> read;
    _kestro_vfs_mime_for_each_line(globs, [&](std::string_view line) {
      const auto parsed = parse_glob_line(line, weighted);
      if (parsed && read.insert(std::string(parsed->type) + ':' + std::string(parsed->pattern)).second)
        add_glob(*parsed, weighted);
    });
    for_each_pair(folder + "/aliases", [this](auto alias, auto type) { aliases_[keep(alias)] = keep(type); });
    for_each_pair(folder + "/subclasses",
                  [this](auto type, auto parent) { parents_[keep(type)].push_back(keep(parent)); });
  }

  std::vector<Match> find_data(std::string_view data) const override { return magic_.find(data); }

  Globs find_literals(const char* name, bool ignore_case) const override {
    return find(literals_, folded_literals_, name, ignore_case);
  }

  Globs find_suffixes(const char* suffix, bool ignore_case) const override {
    return find(suffixes_, folded_suffixes_, suffix, ignore_case);
  }

  Globs find_globs(const char* name) const override {
    Globs found;
    std::optional<std::string> lower;
    for (const Pattern& glob : globs_) {
      if (glob.folded && !lower) lower = is_lower_ascii(name) ? name : lower_each_character(name);
      const char* subject = glob.folded ? lower->c_str() : name;
      if (strstr(subject, glob.required) && fnmatch(glob.pattern, subject, 0) == 0)
        found.push_back(glob.glob);
    }
    return found;
  }

  const char* lookup_alias(const char* alias) const override { return find_type(aliases_, alias); }

  std::vector<const char*> lookup_parents(const char* type, size_t capacity) const override {
    const auto found = parents_.find(type);
    if (found == parents_.end()) return {};
    std::vector<const char*> parents = found->second;
    parents.resize(std::min(parents.size(), capacity));
    return parents;
  }

  std::string list_stop_characters() const override {
    std::string characters;
    for (const GlobTable* table : {&suffixes_, &folded_suffixes_}) {
      for (const auto& entry : *table) {
        const char first = entry.first.front();
        if (first > 0 && characters.find(first) == std::string::npos) characters += first;
      }
    }
    return characters;
  }

  size_t get_max_data_extent() const override { return magic_.max_extent(); }

 private:
  struct Pattern {
    const char* pattern;
    Glob glob;
    // A piece of every matching name. Each name of unknown type meets all globs, and in a UTF-8 locale
    // fnmatch is too slow for that.
    const char* required;
    bool folded;  // compared with the name in lower case
  };

  static Globs find(const GlobTable& kept, const GlobTable& folded, const char* text, bool ignore_case) {
    Globs found;
    if (ignore_case) {
      if (is_lower_ascii(text))
        add_globs(folded, text, found);
      else
        add_globs(folded, lower_each_character(text), found);
    } else {
      add_globs(kept, text, found);
      add_globs(folded, text, found);
    }
    return found;
  }

  // The longest run of plain characters before the first bracket or after the last.
  static std::string_view longest_plain_run(std::string_view pattern) {
    const size_t first_bracket = pattern.find('[');
    const size_t last_bracket = pattern.rfind(']');
    std::string_view longest;
    size_t start = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
      const bool bracketed = i >= first_bracket && i <= last_bracket;
      if (bracketed || strchr("*?[\\", pattern[i]))
        start = i + 1;
      else if (i + 1 - start > longest.size())
        longest = pattern.substr(start, i + 1 - start);
    }
    return longest;
  }

  const char* keep(std::string_view text) {
    return g_string_chunk_insert_len(strings_.get(), text.empty() ? "" : text.data(), text.size());
  }

  // Both files are sorted best first, so a pattern keeps the first weight given for a type.
  static void add_to(GlobTable& table, const char* key, const Glob& glob) {
    Globs& globs = table[key];
    const auto same_type = [&](const Glob& known) { return strcmp(known.type, glob.type) == 0; };
    if (std::none_of(globs.begin(), globs.end(), same_type)) globs.push_back(glob);
  }

  void add_glob(const GlobLine& line, bool weighted) {
    const bool folded = !weighted || !line.keeps_case;
    const std::string pattern =
        weighted && folded ? lower_each_character(line.pattern) : std::string(line.pattern);
    const Glob glob{keep(line.type), line.weight, pattern.size()};
    const std::string_view rest = std::string_view(pattern).substr(1);
    if (!has_wildcard(pattern))
      add_to(folded && weighted ? folded_literals_ : literals_, keep(pattern), glob);
    else if (pattern.starts_with('*') && !rest.empty() && !has_wildcard(rest))
      add_to(folded ? folded_suffixes_ : suffixes_, keep(rest), glob);
    else
      globs_.push_back({keep(pattern), glob, keep(longest_plain_run(pattern)), weighted && folded});
  }

  glue::Owned<GStringChunk> strings_{g_string_chunk_new(16384)};  // every text of the tables below
  GlobTable literals_;
  GlobTable folded_literals_;
  GlobTable suffixes_;
  GlobTable folded_suffixes_;
  std::vector<Pattern> globs_;
  TypeTable aliases_;
  std::unordered_map<std::string_view, std::vector<const char*>> parents_;
  KestroVfsMimeMagic magic_;
};

}  // namespace

std::unique_ptr<KestroVfsMimeProvider> kestro_vfs_mime_legacy_new(const std::string& folder) {
  if (const auto globs = mivo_read_regular_file((folder + "/globs2").c_str()))
    return std::make_unique<KestroVfsMimeLegacy>(folder, *globs, true);
  const auto globs = mivo_read_regular_file((folder + "/globs").c_str());
  if (!globs) return nullptr;
  return std::make_unique<KestroVfsMimeLegacy>(folder, *globs, false);
}
