#include "kestro-vfs/mime/kestro-vfs-mime-legacy.h"

#include <fnmatch.h>

#include "glue/ref.h"
#include "glue/text.h"
#include "kestro-vfs/mime/kestro-vfs-mime-lines.h"
#include "kestro-vfs/mime/kestro-vfs-mime-magic.h"
#include "libmivo4util/mivo-utils.h"

GLUE_OWNED(GStringChunk, g_string_chunk_free);

namespace {

using TypeTable = std::unordered_map<std::string_view, const char*>;

const char* find_type(const TypeTable& table, std::string_view key) {
  const auto found = table.find(key);
  return found == table.end() ? nullptr : found->second;
}

bool has_wildcard(std::string_view pattern) {
  return pattern.find_first_of("*?[") != std::string_view::npos;
}

std::string lower_each_character(const char* text) {
  std::string lower;
  for (; *text; text = g_utf8_next_char(text)) {
    char bytes[6];
    lower.append(bytes, g_unichar_to_utf8(g_unichar_tolower(g_utf8_get_char(text)), bytes));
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

class KestroVfsMimeLegacy final : public KestroVfsMimeProvider {
 public:
  KestroVfsMimeLegacy(const std::string& folder, std::string_view globs)
      : magic_(read_if_present(folder + "/magic")) {
    suffixes_.reserve(std::count(globs.begin(), globs.end(), '\n'));
    _kestro_vfs_mime_for_each_line(globs, [this](std::string_view line) { add_glob(line); });
    for_each_pair(folder + "/aliases", [this](auto alias, auto type) { aliases_[keep(alias)] = keep(type); });
    for_each_pair(folder + "/subclasses",
                  [this](auto type, auto parent) { parents_[keep(type)].push_back(keep(parent)); });
  }

  std::optional<Match> lookup_data(std::string_view data) const override { return magic_.lookup(data); }

  const char* lookup_literal(const char* name) const override { return find_type(literals_, name); }

  const char* lookup_suffix(const char* suffix, bool ignore_case) const override {
    return ignore_case ? find_type(suffixes_, lower_each_character(suffix)) : find_type(suffixes_, suffix);
  }

  const char* lookup_glob(const char* name) const override {
    for (const Glob& glob : globs_) {
      if (strstr(name, glob.required) && fnmatch(glob.pattern, name, 0) == 0) return glob.type;
    }
    return nullptr;
  }

  const char* lookup_alias(const char* alias) const override { return find_type(aliases_, alias); }

  std::vector<const char*> lookup_parents(const char* type, size_t capacity) const override {
    const auto found = parents_.find(type);
    if (found == parents_.end()) return {};
    std::vector<const char*> parents = found->second;
    parents.resize(std::min(parents.size(), capacity));
    return parents;
  }

  std::string list_stop_characters() const override { return suffixes_.empty() ? "" : "."; }

  size_t get_max_data_extent() const override { return magic_.max_extent(); }

 private:
  struct Glob {
    const char* pattern;
    const char* type;
    // A piece of every matching name. Each name of unknown type meets all globs, and in a UTF-8 locale
    // fnmatch is too slow for that.
    const char* required;
  };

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

  // The file is sorted best first, so the first line for a pattern wins.
  void add_glob(std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos || colon + 1 == line.size()) return;
    const char* type = keep(line.substr(0, colon));
    const std::string_view pattern = line.substr(colon + 1);
    if (!has_wildcard(pattern))
      literals_.try_emplace(keep(pattern), type);
    else if (pattern.starts_with("*.") && !has_wildcard(pattern.substr(2)))
      suffixes_.try_emplace(keep(pattern.substr(1)), type);
    else
      globs_.push_back({keep(pattern), type, keep(longest_plain_run(pattern))});
  }

  glue::Owned<GStringChunk> strings_{g_string_chunk_new(16384)};  // every text of the tables below
  TypeTable literals_;
  TypeTable suffixes_;
  std::vector<Glob> globs_;
  TypeTable aliases_;
  std::unordered_map<std::string_view, std::vector<const char*>> parents_;
  KestroVfsMimeMagic magic_;
};

}  // namespace

std::unique_ptr<KestroVfsMimeProvider> kestro_vfs_mime_legacy_new(const std::string& folder) {
  const auto globs = mivo_read_regular_file((folder + "/globs").c_str());
  if (!globs) return nullptr;
  return std::make_unique<KestroVfsMimeLegacy>(folder, *globs);
}
