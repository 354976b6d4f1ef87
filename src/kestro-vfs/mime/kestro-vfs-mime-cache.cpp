/*
 * Answers type lookups by reading a compiled cache where it lies in memory, with no tables built
 * beside it. The open functions run the checker over the bytes first and build a provider just for
 * those that pass, so lookups can go from offset to offset without testing them again. Both
 * classes inherit one description of the records, so that checks and lookups agree on where a
 * table lies. Aliases and literals are found by binary search, suffixes by a walk down a tree, and
 * globs, parents and magic by a pass over their tables.
 */
#include "kestro-vfs/mime/kestro-vfs-mime-cache.h"

#include <fnmatch.h>
#include <sys/mman.h>

#include "glue/byte-reader.h"
#include "glue/ref.h"
#include "kestro-vfs/mime/kestro-vfs-mime-magic.h"
#include "libmivo4util/mivo-utils.h"

GLUE_OWNED(GMappedFile, g_mapped_file_unref);

namespace {

// The length is given because the text begins with a zero byte, at which a plain C string would
// end.
constexpr std::string_view kVersion{"\0\1\0\0", 4};

// The file is made of records of big-endian 32-bit words. These name the words of each kind of record.
enum HeaderField {
  // Word 0 holds the version, so the sections start at 1 and kHeaderWords comes to 8, a header of
  // 32 bytes.
  kAliases = 1,
  kParents,
  kLiterals,
  kSuffixTree,
  kGlobs,
  kMagic,
  kNamespaces,
  kHeaderWords
};
// In these enums the last name is the size of the record in words. The order is the file's own;
// linked() also needs a count to stand right before its offset.
enum PairField { kKey, kValue, kPairWords };
enum NodeField { kCharacter, kNodeType, kNodeChildren, kFirstNodeChild, kNodeWords };
enum MagicField { kMatches, kMaxExtent, kFirstMatch, kMagicWords };
enum MatchField { kPriority, kMatchType, kMatchlets, kFirstMatchlet, kMatchWords };
enum MatchletField {
  kRangeStart,
  kRangeLength,
  kWordSize,
  kValueLength,
  kValueBytes,
  kMaskBytes,
  kMatchletChildren,
  kFirstMatchletChild,
  kMatchletWords,
};

constexpr uint64_t kWordBytes = 4;
constexpr unsigned kWeight = 50;
// Bounds the recursion of nodes_are_sound(), which goes one level deeper for each character.
constexpr unsigned kMaxSuffixLength = 255;

// Records that lie one after another.
struct Table {
  // A byte offset, whereas `words` is the size of one record. With a start of 100 and records of 4
  // words, index 2 lies at 100 + 2 * 4 * 4 = 132.
  uint64_t start;
  uint64_t count;
  uint64_t words;

  uint64_t operator[](uint64_t index) const { return start + index * words * kWordBytes; }
};

class Layout {
 public:
  explicit Layout(std::string_view bytes) : reader_(bytes) {}

 protected:
  uint32_t word(uint64_t record, unsigned field) const {
    // A word that cannot be read counts as 0, which then looks like an empty table or an absent
    // text. The checker therefore calls holds() where that would hide a bad offset.
    return reader_.u32(record + field * kWordBytes).value_or(0);
  }

  // Null for the offset 0 and for a text that does not end inside the file.
  const char* text(uint64_t record, unsigned field) const {
    const uint32_t offset = word(record, field);
    const auto found = reader_.string(offset);
    // Without the test for 0, the version's leading zero byte would pass for an empty text.
    return offset != 0 && found ? found->data() : nullptr;
  }

  std::optional<std::string_view> pattern(uint64_t matchlet, MatchletField field) const {
    // No mask gives an empty view, so that a missing value can mean bytes outside the file. A mask
    // is as long as the value it belongs to.
    if (field == kMaskBytes && word(matchlet, field) == 0) return "";
    return reader_.bytes(word(matchlet, field), word(matchlet, kValueLength));
  }

  // A count with the records right behind it.
  Table list(uint64_t offset, uint64_t words) const { return {offset + kWordBytes, word(offset, 0), words}; }

  // A count followed by the offset of the first record.
  Table linked(uint64_t record, unsigned count_field, uint64_t words) const {
    return {word(record, count_field + 1), word(record, count_field), words};
  }

  uint32_t section(HeaderField field) const { return word(0, field); }
  Table pairs(HeaderField field) const { return list(section(field), kPairWords); }
  // The value of a parents pair is no text but the offset of a list, whose one-word records are
  // offsets of type names.
  Table parents_of(uint64_t pair) const { return list(word(pair, kValue), 1); }
  Table root_nodes() const { return linked(section(kSuffixTree), 0, kNodeWords); }
  Table child_nodes(uint64_t node) const { return linked(node, kNodeChildren, kNodeWords); }
  Table matches() const {
    // The largest extent stands between the count and the offset here, so linked() does not fit.
    return {word(section(kMagic), kFirstMatch), word(section(kMagic), kMatches), kMatchWords};
  }
  Table matchlets_of(uint64_t match) const { return linked(match, kMatchlets, kMatchletWords); }
  Table child_matchlets(uint64_t matchlet) const {
    return linked(matchlet, kMatchletChildren, kMatchletWords);
  }

  glue::ByteReader reader_;
};

// Follows every offset once, so that lookups can trust them.
class Checker : Layout {
 public:
  // The budget for the whole check: a file of 4096 bytes starts with 1024 words, and a table of
  // 100 pairs takes 200 of them. It is not refilled, so a checker serves for one call of
  // is_sound().
  explicit Checker(std::string_view bytes) : Layout(bytes), words_left_(bytes.size() / kWordBytes) {}

  bool is_sound() {
    if (!reader_.data().starts_with(kVersion) || !holds(0, kHeaderWords)) return false;
    for (HeaderField field : {kAliases, kLiterals, kGlobs}) {
      const auto sound = [this](uint64_t pair) { return text(pair, kKey) && type_is_sound(pair, kValue); };
      // The count itself must lie in the file; otherwise it would read as 0 and a wild offset
      // would pass for an empty section.
      if (!holds(section(field), 1) || !all_of(pairs(field), sound)) return false;
    }
    return parents_are_sound() && holds(section(kSuffixTree), 2) && nodes_are_sound(root_nodes(), 0) &&
           magic_is_sound();
  }

 private:
  bool holds(uint64_t offset, uint64_t words) const { return reader_.holds(offset, words * kWordBytes); }

  bool type_is_sound(uint64_t record, unsigned field) const {
    // text() is null both for no type and for a broken offset; the test for 0 lets the first
    // through.
    return word(record, field) == 0 || text(record, field);
  }

  // A file cannot hold more records than fit into it: running out means that its links loop or join.
  template <typename Check>
  bool all_of(const Table& table, Check check) {
    // Cannot overflow: a 32-bit count times at most 8 words fits easily into 64 bits.
    const uint64_t words = table.count * table.words;
    if (words > words_left_ || (words > 0 && !holds(table.start, words))) return false;
    // Paid before the records are visited, so that links leading back to this table run out of
    // words instead of recursing for ever.
    words_left_ -= words;
    for (uint64_t i = 0; i < table.count; ++i) {
      if (!check(table[i])) return false;
    }
    return true;
  }

  bool parents_are_sound() {
    return holds(section(kParents), 1) && all_of(pairs(kParents), [this](uint64_t pair) {
             return text(pair, kKey) && holds(word(pair, kValue), 1) &&
                    all_of(parents_of(pair), [this](uint64_t parent) { return text(parent, 0) != nullptr; });
           });
  }

  bool nodes_are_sound(const Table& nodes, unsigned depth) {
    return all_of(nodes, [&](uint64_t node) {
      // The budget alone would allow a chain as deep as the file is long: 1 MiB has room for 65536
      // nodes, each a level of recursion. The depth limit keeps the stack small.
      return depth < kMaxSuffixLength && type_is_sound(node, kNodeType) &&
             nodes_are_sound(child_nodes(node), depth + 1);
    });
  }

  bool magic_is_sound() {
    return holds(section(kMagic), kMagicWords) && all_of(matches(), [this](uint64_t match) {
             return type_is_sound(match, kMatchType) && matchlets_are_sound(matchlets_of(match), 0);
           });
  }

  bool matchlets_are_sound(const Table& matchlets, unsigned depth) {
    return all_of(matchlets, [&](uint64_t matchlet) {
      // The same limit also bounds the recursion of any_matches(), which follows these links
      // later.
      return depth < kKestroVfsMimeMagicMaxDepth && pattern(matchlet, kValueBytes) &&
             pattern(matchlet, kMaskBytes) && matchlets_are_sound(child_matchlets(matchlet), depth + 1);
    });
  }

  uint64_t words_left_;
};

class KestroVfsMimeCache final : public KestroVfsMimeProvider, Layout {
 public:
  KestroVfsMimeCache(std::string_view bytes, glue::Owned<GMappedFile> mapping)
      : Layout(bytes), mapping_(std::move(mapping)) {}

  // The matches stand best first.
  std::vector<Match> find_data(std::string_view data) const override {
    std::vector<Match> found;
    const Table table = matches();
    for (uint64_t i = 0; i < table.count; ++i) {
      const unsigned priority = word(table[i], kPriority);
      // Keeps all matches that tie for the best priority. If 80 fails, two of 60 match and 50
      // comes next, the two are returned and the 50 is not tried.
      if (!found.empty() && priority < found.front().priority) break;
      const char* type = text(table[i], kMatchType);
      if (type && any_matches(matchlets_of(table[i]), data)) found.push_back({type, priority});
    }
    return found;
  }

  // This version of the file has neither weights nor case flags: its literals keep their case.
  Globs find_literals(const char* name, bool ignore_case) const override {
    return ignore_case ? Globs() : one_glob(find_sorted(kLiterals, name), strlen(name));
  }

  Globs find_suffixes(const char* suffix, bool ignore_case) const override {
    g_return_val_if_fail(g_utf8_validate(suffix, -1, nullptr), Globs());
    // Each character picks a node among the siblings, whose children are the siblings for the next
    // one. For ".gz" the type is that of the "z" node below "g" below ".", with length 4. A suffix
    // that ends at a node without a type finds nothing, nor does an empty one.
    Table siblings = root_nodes();
    std::optional<uint64_t> node;
    for (const char* rest = suffix; *rest; rest = g_utf8_next_char(rest)) {
      const gunichar as_given = g_utf8_get_char(rest);
      // Signed and 64 bits wide, so that the difference from an unsigned word can be negative.
      // Just the given suffix is folded, so a suffix stored with capitals is not found this way.
      const int64_t wanted = ignore_case ? g_unichar_tolower(as_given) : as_given;
      node = search(siblings, [&](uint64_t record) { return word(record, kCharacter) - wanted; });
      if (!node) return {};
      siblings = child_nodes(*node);
    }
    return node ? one_glob(text(*node, kNodeType), strlen(suffix) + 1) : Globs();  // with the star
  }

  Globs find_globs(const char* name) const override {
    Globs found;
    const Table table = pairs(kGlobs);
    for (uint64_t i = 0; i < table.count; ++i) {
      const char* pattern = text(table[i], kKey);
      // Without flags, "*" also matches a leading dot. Matches are returned in the file's order,
      // not by length.
      if (fnmatch(pattern, name, 0) == 0) found.push_back({text(table[i], kValue), kWeight, strlen(pattern)});
    }
    return found;
  }

  const char* lookup_alias(const char* alias) const override { return find_sorted(kAliases, alias); }

  std::vector<const char*> lookup_parents(const char* type, size_t capacity) const override {
    std::vector<const char*> found;
    const Table table = pairs(kParents);
    for (uint64_t i = 0; i < table.count; ++i) {
      if (strcmp(text(table[i], kKey), type) != 0) continue;
      const Table parents = parents_of(table[i]);
      // The capacity counts for all pairs of the type together, not for each.
      for (uint64_t j = 0; j < parents.count && found.size() < capacity; ++j)
        found.push_back(text(parents[j], 0));
    }
    return found;
  }

  std::string list_stop_characters() const override {
    std::string characters;
    const Table roots = root_nodes();
    for (uint64_t i = 0; i < roots.count; ++i) {
      const uint32_t character = word(roots[i], kCharacter);
      // These are the first characters of the tree's suffixes; those beyond ASCII do not fit into
      // one char and are left out.
      if (character > 0 && character < 128) characters += static_cast<char>(character);
    }
    return characters;
  }

  size_t get_max_data_extent() const override { return word(section(kMagic), kMaxExtent); }

 private:
  // `compare` is negative for a record that sorts before the wanted one.
  template <typename Compare>
  static std::optional<uint64_t> search(const Table& table, Compare compare) {
    // The wanted record, if present, lies in [low, high). Of 5 records the middle is 2; if that
    // sorts too early, 3 to 4 remain and 4 is next. The table must be sorted the way `compare`
    // orders it.
    for (uint64_t low = 0, high = table.count; low < high;) {
      const uint64_t middle = (low + high) / 2;
      const auto order = compare(table[middle]);
      if (order == 0) return table[middle];
      if (order < 0)
        low = middle + 1;
      else
        high = middle;
    }
    return std::nullopt;
  }

  static Globs one_glob(const char* type, size_t length) {
    if (!type) return {};
    return {{type, kWeight, length}};
  }

  const char* find_sorted(HeaderField field, const char* key) const {
    // The keys must be sorted by bytes, as strcmp does, not by any locale.
    const auto pair = search(pairs(field), [&](uint64_t record) { return strcmp(text(record, kKey), key); });
    return pair ? text(*pair, kValue) : nullptr;
  }

  bool any_matches(const Table& matchlets, std::string_view data) const {
    for (uint64_t i = 0; i < matchlets.count; ++i) {
      const uint64_t matchlet = matchlets[i];
      if (!_kestro_vfs_mime_magic_find(data, word(matchlet, kRangeStart), word(matchlet, kRangeLength),
                                       pattern(matchlet, kValueBytes).value_or(""),
                                       pattern(matchlet, kMaskBytes).value_or("")))
        continue;
      const Table children = child_matchlets(matchlet);
      // Siblings are alternatives, children a further condition: a matchlet with children counts
      // when at least one of them matches too.
      if (children.count == 0 || any_matches(children, data)) return true;
    }
    return false;
  }

  // Keeps the bytes that reader_ views mapped as long as the provider lives; null when the caller
  // owns them.
  glue::Owned<GMappedFile> mapping_;
};

}  // namespace

std::unique_ptr<KestroVfsMimeProvider> kestro_vfs_mime_cache_open_folder(const std::string& folder) {
  // Opening a FIFO of that name would wait for a writer, and with it the whole start-up.
  const glue::Fd file = mivo_open_regular_file((folder + "/mime.cache").c_str());
  if (!file) return nullptr;
  auto mapping = glue::own(g_mapped_file_new_from_fd(file.get(), FALSE, nullptr));
  if (!mapping) return nullptr;
  char* start = g_mapped_file_get_contents(mapping.get());
  const std::string_view bytes(start, g_mapped_file_get_length(mapping.get()));
  // An empty file has null contents and length 0, and leaves here, before the pointer is used. A
  // file of another version is not read ahead either.
  if (!bytes.starts_with(kVersion)) return nullptr;

  // The check is about to walk through the tables. This is a mere hint, so its result does not
  // matter.
  posix_madvise(start, bytes.size(), POSIX_MADV_WILLNEED);
  if (!Checker(bytes).is_sound()) return nullptr;
  // Moving the owner does not move the pages, so `bytes` stays valid.
  return std::make_unique<KestroVfsMimeCache>(bytes, std::move(mapping));
}

std::unique_ptr<KestroVfsMimeProvider> kestro_vfs_mime_cache_open_bytes(std::string_view bytes) {
  if (!Checker(bytes).is_sound()) return nullptr;
  return std::make_unique<KestroVfsMimeCache>(bytes, nullptr);
}
