/*
 * Checks three readers of MIME data against hand-made input: the plain pattern files, the magic
 * format and the binary cache. The first two are fed text and asked directly. For the cache, a
 * fixture builds a file word by word in its constructor; the tests then query it, set it beside a
 * plain pattern file, and damage it by one word or one length at a time. The damage test aims at
 * offsets the constructor keeps, so that layout and the table of damages must change together.
 */
#include <sys/stat.h>

#include "kestro-vfs/mime/kestro-vfs-mime-cache.h"
#include "kestro-vfs/mime/kestro-vfs-mime-legacy.h"
#include "kestro-vfs/mime/kestro-vfs-mime-magic.h"
#include "mime-fixture.h"

namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::StrEq;

std::string type_of(const std::optional<KestroVfsMimeProvider::Match>& match) {
  return match ? match->type : "none";
}

// The types of the best matches, joined by spaces.
std::string types_of(const std::vector<KestroVfsMimeProvider::Match>& matches) {
  std::vector<std::string> types;
  for (const auto& match : matches) types.emplace_back(match.type);
  return matches.empty() ? "none" : glue::join(types, " ");
}

TEST(MimeLegacy, SortsPatternsIntoLiteralsSuffixesAndGlobs) {
  EXPECT_FALSE(kestro_vfs_mime_legacy_new(test::make_folder("mime")));
  // The first four lines are a comment or lack a type or a pattern, and must be skipped. The a/tgz
  // line has leading spaces and a carriage return to strip. The b/later lines repeat or overlap
  // earlier patterns, and the first one listed wins: x.bak1 fits both *.bak? and *bak*, and gives
  // a/bak.
  test::write_file("mime/globs",
                   "# a/comment:*.no\n:*.no\nno-colon\na/empty:\n"
                   "  a/tgz:*.tar.gz\r\na/cxx:*.C\na/umlaut:*.ä\na/bak:*.bak?\na/make:Makefile\n"
                   "a/man:*.[1-9]x\nb/later:*.tar.gz\nb/later:Makefile\nb/later:*bak*");
  // A later alias line replaces an earlier one, so a/old ends as a/new, and a/alone is dropped for
  // want of a target. Subclass lines add up instead: a/child keeps both parents, in file order.
  test::write_file("mime/aliases", "a/old a/first\na/old \t a/new\na/alone\n");
  test::write_file("mime/subclasses", "a/child a/one\nb/other a/x\na/child a/two\n");
  const auto legacy = kestro_vfs_mime_legacy_new(test::path("mime"));

  EXPECT_STREQ(legacy->lookup_suffix(".tar.gz", false), "a/tgz");
  EXPECT_STREQ(legacy->lookup_suffix(".Ä", true), "a/umlaut");
  EXPECT_STREQ(legacy->lookup_suffix(".C", false), "a/cxx");
  // With true, the suffix asked for is folded to lower case but the stored one is not: .C is
  // looked up as .c, and only .C is stored. The pattern *.bak? holds a wildcard, so it is kept
  // among the globs and is no suffix.
  for (const char* suffix : {".c", ".C", ".tar", ".no", ".bak?"})
    EXPECT_STREQ(legacy->lookup_suffix(suffix, true), nullptr) << suffix;
  EXPECT_STREQ(legacy->lookup_literal("Makefile"), "a/make");
  EXPECT_STREQ(legacy->lookup_glob("x.bak1"), "a/bak");
  EXPECT_STREQ(legacy->lookup_glob("ls.1x"), "a/man");
  EXPECT_STREQ(legacy->lookup_alias("a/old"), "a/new");
  EXPECT_STREQ(legacy->lookup_alias("a/alone"), nullptr);
  EXPECT_THAT(legacy->lookup_parents("a/child", 9), ElementsAre(StrEq("a/one"), StrEq("a/two")));
  EXPECT_THAT(legacy->lookup_parents("a/child", 1), ElementsAre(StrEq("a/one")));
}

// Builds one magic rule. The value is preceded by its length in two bytes, high byte first; the
// high byte is the zero that the s literal keeps, so a value may have 255 bytes at most. TIE at >0
// becomes ">0=", the bytes 0 and 3, then "TIE".
std::string rule(const std::string& position, const std::string& value, const std::string& options = "") {
  return position + "=\0"s + static_cast<char>(value.size()) + value + options + "\n";
}

TEST(MimeMagic, RulesMatchAsWritten) {
  // The option ~2 marks a value made of two-byte words stored big-endian. A little-endian host
  // must swap each pair, so the value 1234 matches the data 2143 there.
  const std::string swapped = std::endian::native == std::endian::little ? "2143" : "1234";
  // The option +3 on >1 tries offsets 1, 2 and 3, and +0 tries none. The newline inside the
  // a/range value belongs to it, because the length ends a value and not the line. The mask df ff
  // clears the case bit of the first byte only: m (6d) becomes M (4d), while k stays k and fails.
  // A nested rule counts only under a parent that matched, so Pax and Pb pass but Pay fails.
  const KestroVfsMimeMagic magic(
      "MIME-Magic\0\n[50:a/first]\n"s + rule(">0", "TIE") + "[50:a/second]\n" + rule(">0", "TIE") +
      rule(">0", "TOP") + "[40:a/range]\n" + rule(">1", "R\n", "+3") + "[40:a/never]\n" +
      rule(">0", "N", "+0") + "[40:a/mask]\n" + rule(">0", "MK", "&\xdf\xff") + "[40:a/words]\n" +
      rule(">0", "1234", "~2") + "[40:a/nested]\n" + rule(">0", "P") + rule("1>1", "a") + rule("2>2", "x") +
      rule("1>1", "b") + rule(">0", "Q") + rule("1>200", "z") + "[90:a/top]\n" + rule(">0", "TOP"));

  const std::pair<std::string, const char*> cases[] = {
      {"TIE", "a/first a/second"},
      {"TOP", "a/top"},
      {"TI", "none"},
      {".R\n", "a/range"},
      {"...R\n", "a/range"},
      {"....R\n", "none"},
      {"R\n", "none"},
      {"N", "none"},
      {"mK", "a/mask"},
      {"mk", "none"},
      {swapped, "a/words"},
      {"Pax", "a/nested"},
      {"Pb", "a/nested"},
      {"Pay", "none"},
      {"Pcx", "none"},
      {"Qb", "none"},
      {".b", "none"},
  };
  for (const auto& [data, type] : cases) EXPECT_EQ(types_of(magic.find(data)), type) << data;
  // The deepest rule reads one byte at offset 200 and so ends at 201; the extent is an upper
  // bound, not the exact end.
  EXPECT_EQ(magic.max_extent(), 202u);
}

TEST(MimeMagic, DamageCostsOnlyItsSection) {
  const std::string before = "[50:a/before]\n" + rule(">0", "B");
  // The last rule claims seven bytes where three are left. The rule before it must still count, so
  // a file cut short keeps what came before the cut.
  const std::string after = "[50:a/after]\n" + rule(">0", "A") + ">0=\0\7cut"s;
  // This rule is sound and matches the data XXX by itself. Finding nothing therefore proves that
  // damage further down drops the whole section, not just the damaged line.
  const std::string bad = "[50:a/bad]\n" + rule(">0", "X");
  for (const std::string& damage :
       {bad + rule(">0", "XXX", "~3"), bad + rule(">0", "XXX", "~2"), bad + rule(">99999999999", "X"),
        bad + rule(">0", "X", "+"), bad + "junk\n", "[50:]\n" + rule(">0", "X"),
        "[a/bad]\n" + rule(">0", "X")}) {
    const KestroVfsMimeMagic magic("MIME-Magic\0\n"s.append(before).append(damage).append(after));
    EXPECT_EQ(types_of(magic.find("XXX")), "none") << damage;
    EXPECT_EQ(types_of(magic.find("B")), "a/before") << damage;
    EXPECT_EQ(types_of(magic.find("A")), "a/after") << damage;
  }
  EXPECT_EQ(types_of(KestroVfsMimeMagic("MIME-Magik\0\n"s + before).find("B")), "none");
}

// A small cache of version 1.0.
class MimeCache : public MimeFixture {
 protected:
  // Nodes point forward by offset, so children and strings are added before whatever refers to
  // them. Strings are not padded, so words can start anywhere: the first list lies at 32 + 8 + 7 +
  // 8 + 7 = 62, and the reader must cope with unaligned words. List entries are in byte order,
  // with Makefile before core.
  MimeCache() {
    set(0, 0x00010000);
    set(4, add({2, text("a/alias"), text("a/real"), text("z/alias"), text("z/real")}));
    set(8, add({1, text("a/child"), add({2, text("a/one"), text("a/two")})}));
    set(12, add({2, text("Makefile"), text("a/make"), text("core"), text("a/core")}));
    const uint32_t last_letter = add({'z', text("a/gzip"), 0, 0});
    root_node = add({'.', 0, 2, add({'C', text("a/cxx"), 0, 0, 'g', 0, 1, last_letter})});
    set(16, add({1, root_node}));
    set(20, add({1, text("READ*"), text("a/readme")}));
    // The mask applies to the value as well as the data: k (6b) and K (4b) both become 4b, so this
    // rule accepts either.
    const uint32_t child = add({5, 1, 1, 1, text("k"), text("\xdf"), 0, 0});
    matchlet = add({0, 4, 1, 2, text("AB"), 0, 1, child});
    set(24, add({1, 100, add({80, text("a/magic"), 1, matchlet})}));
  }

  uint32_t text(const std::string& value) {
    const auto offset = static_cast<uint32_t>(bytes.size());
    bytes += value + '\0';
    return offset;
  }

  uint32_t add(std::initializer_list<uint32_t> words) {
    const auto offset = static_cast<uint32_t>(bytes.size());
    for (uint32_t word : words) set(bytes.size(), word);
    return offset;
  }

  // Overwrites a word inside the file, or appends one when offset equals the size, since replace
  // then finds nothing to remove. An offset beyond the size throws.
  void set(size_t offset, uint32_t word) {
    word = GUINT32_TO_BE(word);
    bytes.replace(offset, 4, reinterpret_cast<const char*>(&word), 4);
  }

  std::string bytes = std::string(32, '\0');
  uint32_t root_node = 0;
  uint32_t matchlet = 0;
};

TEST_F(MimeCache, AnswersEveryLookup) {
  test::write_file("mime/mime.cache", bytes);
  const auto cache = kestro_vfs_mime_cache_open_folder(test::path("mime"));
  ASSERT_TRUE(cache);
  EXPECT_STREQ(cache->lookup_alias("a/alias"), "a/real");
  EXPECT_STREQ(cache->lookup_alias("z/alias"), "z/real");
  EXPECT_STREQ(cache->lookup_alias("m/alias"), nullptr);
  EXPECT_STREQ(cache->lookup_literal("core"), "a/core");
  EXPECT_STREQ(cache->lookup_glob("README"), "a/readme");
  EXPECT_STREQ(cache->lookup_suffix(".GZ", true), "a/gzip");
  EXPECT_STREQ(cache->lookup_suffix(".C", false), "a/cxx");
  // The node for .g has children but no type, .gzz runs past a leaf, and .C is folded to .c, which
  // the tree lacks.
  for (const char* suffix : {".g", ".gzz", ".C"}) EXPECT_STREQ(cache->lookup_suffix(suffix, true), nullptr);
  EXPECT_THAT(cache->lookup_parents("a/child", 9), ElementsAre(StrEq("a/one"), StrEq("a/two")));
  EXPECT_THAT(cache->lookup_parents("a/child", 1), ElementsAre(StrEq("a/one")));
  EXPECT_EQ(cache->list_stop_characters(), ".");
  EXPECT_EQ(cache->get_max_data_extent(), 100u);
  EXPECT_EQ(type_of(cache->lookup_data("...ABK")), "a/magic");
  // In turn, the child rule fails, the data ends before the child's offset 5, and AB stands at 6,
  // outside the offsets 0 to 3.
  for (const char* data : {"...ABx", "...AB", ".....kAB"})
    EXPECT_EQ(type_of(cache->lookup_data(data)), "none");
}

TEST_F(MimeCache, IsPreferredToThePlainFiles) {
  test::write_file(system("mime/mime.cache"), bytes);
  test::write_file(system("mime/globs"), "a/plain:*.gz\n");
  EXPECT_EQ(kestro_vfs_mime_database_get_info_for_name(database(), "x.gz"), info("a/gzip"));
}

TEST_F(MimeCache, RefusesOtherVersionsAndDamage) {
  const std::string sound = bytes;
  // The magic list is added last, so a cut of even one byte removes part of something the header
  // points to.
  for (size_t length = 0; length < sound.size(); ++length)
    EXPECT_FALSE(kestro_vfs_mime_cache_open_bytes(std::string_view(sound).substr(0, length))) << length;

  // Some values overflow 32-bit sums. A tree node takes 16 bytes, so 0x10000000 of them need 2^32
  // bytes, which wraps to 0; 0xfffffffc plus the 4 bytes of a count wraps likewise.
  const std::pair<size_t, uint32_t> damages[] = {
      {0, 0x00010001},              // version 1.1
      {0, 0x00020000},              // version 2.0
      {4, 0xfffffffc},              // a list beyond the end
      {root_node + 4, 0x10000},     // a type beyond the end
      {root_node + 8, 0x10000000},  // a count whose size wraps
      {matchlet + 12, 0xffffffff},  // a value longer than the file
      {matchlet + 28, matchlet},    // its own child
  };
  for (const auto& [offset, word] : damages) {
    bytes = sound;
    set(offset, word);
    test::write_file("mime/mime.cache", bytes);
    EXPECT_FALSE(kestro_vfs_mime_cache_open_folder(test::path("mime"))) << offset;
  }

  ASSERT_EQ(unlink("mime/mime.cache"), 0);
  ASSERT_EQ(mkfifo("mime/mime.cache", 0600), 0);
  EXPECT_FALSE(kestro_vfs_mime_cache_open_folder(test::path("mime")));  // without waiting for a writer
}

}  // namespace
