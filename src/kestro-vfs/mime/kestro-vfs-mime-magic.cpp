/*
 * Turns the content of a "magic" file into sections of nested byte tests, and runs these on the
 * first bytes of a file to name its type. Parser eats its input from front to back and never
 * rewinds, so after a damaged section it goes on at a later line that starts with a bracket. The
 * constructor sorts the sections by falling priority, which find needs in order to stop early.
 * Rules keep their order from the file, because only that order and their indents tell which rule
 * is whose child.
 */
#include "kestro-vfs/mime/kestro-vfs-mime-magic.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "glue/byte-reader.h"

namespace {

using Rule = KestroVfsMimeMagic::Rule;
using Section = KestroVfsMimeMagic::Section;

// The length is explicit because the NUL inside would otherwise end the text after 10 characters.
constexpr std::string_view kSignature{"MIME-Magic\0\n", 12};

// The file holds big-endian words, which are to be compared in the order of this machine.
void to_host_order(std::string& bytes, size_t word_size) {
  // The size of `bytes` must be a multiple of `word_size`, or the last reversal would run past the
  // end; read_rule checks this first. An empty mask passes through untouched.
  if constexpr (std::endian::native == std::endian::little) {
    for (size_t i = 0; i < bytes.size(); i += word_size) std::reverse(&bytes[i], &bytes[i] + word_size);
  }
}

class Parser {
 public:
  explicit Parser(std::string_view text) : rest_(text) {}

  std::vector<Section> read_sections() {
    std::vector<Section> sections;
    while (!rest_.empty()) {
      Section section;
      if (read_header(section) && read_rules(section)) {
        sections.push_back(std::move(section));
        continue;
      }
      // At least one line goes even if the failure consumed nothing, so the outer loop always
      // advances.
      do {
        skip_line();
      } while (!rest_.empty() && !rest_.starts_with('['));
    }
    return sections;
  }

 private:
  bool take(char expected) {
    if (!rest_.starts_with(expected)) return false;
    rest_.remove_prefix(1);
    return true;
  }

  // Without digits nothing is consumed; a number that is too large is consumed and still refused.
  bool take_number(uint32_t& number) {
    const auto result = std::from_chars(rest_.data(), rest_.data() + rest_.size(), number);
    rest_.remove_prefix(result.ptr - rest_.data());
    return result.ec == std::errc() && number <= INT_MAX;
  }

  // Uses the input up when there are too few.
  bool take_bytes(size_t count, std::string& bytes) {
    bytes = rest_.substr(0, count);
    rest_.remove_prefix(bytes.size());
    return bytes.size() == count;
  }

  void skip_line() {
    const size_t end = rest_.find('\n');
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
  }

  bool read_header(Section& section) {
    if (!take('[') || !take_number(section.priority) || !take(':')) return false;
    const size_t end = rest_.find_first_of("]\n");
    if (end == 0 || end == std::string_view::npos || rest_[end] != ']') return false;
    section.type = rest_.substr(0, end);
    skip_line();
    return true;
  }

  bool read_rules(Section& section) {
    while (!rest_.empty() && !rest_.starts_with('[')) {
      if (take('\n')) continue;
      Rule rule;
      // Rules read before the cut are kept; a failure with input left over drops the whole
      // section.
      if (!read_rule(rule)) return rest_.empty();  // a rule that the end cuts off costs only itself
      section.rules.push_back(std::move(rule));
    }
    return true;
  }

  bool read_rule(Rule& rule) {
    // A missing indent leaves the default 0, a top-level rule.
    if (!rest_.starts_with('>') && !take_number(rule.indent)) return false;
    if (!take('>') || !take_number(rule.start) || !take('=')) return false;

    std::string length_field;
    if (!take_bytes(2, length_field)) return false;
    const size_t length = glue::ByteReader(length_field).u16(0).value_or(0);
    uint32_t word_size = 1;
    if (!take_bytes(length, rule.value)) return false;
    if (take('&') && !take_bytes(length, rule.mask)) return false;
    if (take('~') && !take_number(word_size)) return false;
    if (take('+') && !take_number(rule.range)) return false;

    // For word size 2, the bytes 12 34 become 34 12 on a little-endian machine.
    if (word_size > 1) {
      if ((word_size != 2 && word_size != 4) || length % word_size != 0) return false;
      to_host_order(rule.value, word_size);
      to_host_order(rule.mask, word_size);
    }
    return rule.indent < kKestroVfsMimeMagicMaxDepth && take('\n');
  }

  std::string_view rest_;
};

// True when there is an unbroken chain of matching rules from the top level down to one without children.
bool rules_match(const std::vector<Rule>& rules, std::string_view data) {
  // With indents 0, 1, 1, 0, a failed first rule skips both children and tries the last rule; if
  // it matches, either child can complete the chain.
  uint32_t level = 0;  // all the ancestors of a rule up to this deep have matched
  for (size_t i = 0; i < rules.size(); ++i) {
    const Rule& rule = rules[i];
    if (rule.indent > level) continue;
    level = rule.indent;
    if (!_kestro_vfs_mime_magic_find(data, rule.start, rule.range, rule.value, rule.mask)) continue;
    if (i + 1 == rules.size() || rules[i + 1].indent <= level) return true;
    ++level;
  }
  return false;
}

}  // namespace

bool _kestro_vfs_mime_magic_find(std::string_view data, uint32_t start, uint32_t range,
                                 std::string_view value, std::string_view mask) {
  // Refusing a zero range also keeps `range - 1` below from wrapping.
  if (range == 0 || start > data.size()) return false;
  // Start 4, range 3 and a value of 2 bytes give bytes 4 to 7, which hold just the offsets 4, 5
  // and 6.
  const std::string_view window = data.substr(start, range - 1 + value.size());
  if (mask.empty()) return window.find(value) != std::string_view::npos;

  // The sum in the condition copes with a window shorter than the value, where a subtraction would
  // wrap.
  for (size_t offset = 0; offset + value.size() <= window.size(); ++offset) {
    size_t same = 0;
    while (same < value.size() && ((window[offset + same] ^ value[same]) & mask[same]) == 0) ++same;
    if (same == value.size()) return true;
  }
  return false;
}

KestroVfsMimeMagic::KestroVfsMimeMagic(std::string_view content) {
  if (!content.starts_with(kSignature)) return;
  sections_ = Parser(content.substr(kSignature.size())).read_sections();

  // Among equal priorities, the section that comes first in the file wins, as in the compiled cache.
  std::stable_sort(sections_.begin(), sections_.end(),
                   [](const Section& a, const Section& b) { return a.priority > b.priority; });

  // An upper bound, one more than the bytes needed: start 4, range 3 and 2 value bytes count as 9,
  // though byte 7 is the last one read.
  for (const Section& section : sections_) {
    for (const Rule& rule : section.rules)
      max_extent_ = std::max(max_extent_, rule.value.size() + rule.start + rule.range);
  }
}

// The returned type pointers refer to strings in `sections_`, so they must not outlive this
// object.
std::vector<KestroVfsMimeProvider::Match> KestroVfsMimeMagic::find(std::string_view data) const {
  std::vector<KestroVfsMimeProvider::Match> found;
  for (const Section& section : sections_) {
    if (!found.empty() && section.priority < found.front().priority) break;
    if (rules_match(section.rules, data)) found.push_back({section.type.c_str(), section.priority});
  }
  return found;
}
