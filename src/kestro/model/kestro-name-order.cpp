#include "kestro/model/kestro-name-order.h"

#include <glib.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_ascii(char c) {
  return static_cast<unsigned char>(c) < 0x80;
}

char fold(char c, bool case_sensitive) {
  return !case_sensitive && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

struct Number {
  size_t leading_zeros;
  std::string_view digits;  // the significant ones
};

Number take_number(const char*& text) {
  const char* start = text;
  while (*text == '0') ++text;
  const char* significant = text;
  while (is_digit(*text)) ++text;
  return {static_cast<size_t>(significant - start), {significant, text}};
}

int compare_numbers(const Number& a, const Number& b) {
  if (a.digits.size() != b.digits.size()) return a.digits.size() < b.digits.size() ? -1 : 1;
  if (const int order = a.digits.compare(b.digits)) return order;
  if (a.leading_zeros != b.leading_zeros) return a.leading_zeros < b.leading_zeros ? -1 : 1;
  return 0;
}

// A byte that starts no valid character counts as a character of its own.
gunichar take_character(const char*& text) {
  const gunichar character = g_utf8_get_char_validated(text, -1);
  if (character > 0x10ffff || character == 0) return static_cast<unsigned char>(*text++);
  text = g_utf8_next_char(text);
  return character;
}

int collate_characters(gunichar a, gunichar b) {
  char text_a[8]{};
  char text_b[8]{};
  g_unichar_to_utf8(a, text_a);
  g_unichar_to_utf8(b, text_b);
  return strcoll(text_a, text_b);
}

// Compares the next characters, of which at least one is not ASCII, and steps over them.
int compare_characters(const char*& a, const char*& b, bool case_sensitive) {
  const char* rest_a = a;
  const char* rest_b = b;
  const gunichar character_a = take_character(a);
  const gunichar character_b = take_character(b);
  if (character_a == character_b) return 0;
  const gunichar folded_a = case_sensitive ? character_a : g_unichar_tolower(character_a);
  const gunichar folded_b = case_sensitive ? character_b : g_unichar_tolower(character_b);
  if (folded_a == folded_b) return 0;

  if (g_get_charset(nullptr)) {
    const int order = case_sensitive ? strcoll(rest_a, rest_b) : collate_characters(folded_a, folded_b);
    if (order != 0) return order;
  }
  return folded_a < folded_b ? -1 : 1;
}

// Byte strings whose plain order is the name order, for the names that are all ASCII.
class SortKeys {
 public:
  // Beyond this, the length of a number no longer fits its byte.
  static constexpr size_t kLongestName = 250;

  explicit SortKeys(size_t count) {
    items_.reserve(count);
    bytes_.reserve(count * 32);
  }

  // Refuses a name that only the comparison can place.
  bool add(uint32_t index, const char* name, bool case_sensitive) {
    const std::string_view whole(name);
    if (whole.size() > kLongestName || !std::all_of(whole.begin(), whole.end(), is_ascii)) return false;
    if (bytes_.size() > G_MAXINT32) return false;

    const size_t start = bytes_.size();
    bytes_.resize(start + 4 * whole.size() + 2 * kChunk);  // zero-filled, and enough for the worst case
    char* out = bytes_.data() + start;
    while (*name) {
      if (!is_digit(*name)) {
        *out++ = fold(*name++, case_sensitive);
        continue;
      }
      const Number number = take_number(name);
      *out++ = '0';
      *out++ = static_cast<char>(number.digits.size() + 1);
      out = std::copy(number.digits.begin(), number.digits.end(), out);
      *out++ = static_cast<char>(number.leading_zeros + 1);
    }
    bytes_.resize((out - bytes_.data()) / kChunk * kChunk + kChunk);
    items_.push_back({chunk_at(start), static_cast<uint32_t>(start), index});
    return true;
  }

  std::vector<uint32_t> sorted_indexes() {
    sort(items_, 0);
    std::vector<uint32_t> indexes;
    indexes.reserve(items_.size());
    for (const Item& item : items_) indexes.push_back(item.index);
    return indexes;
  }

 private:
  // Keys are padded with zeros to whole chunks and compared a chunk at a time, so that sorting runs over a
  // compact array instead of chasing pointers.
  static constexpr size_t kChunk = sizeof(uint64_t);

  struct Item {
    uint64_t chunk;
    uint32_t start;
    uint32_t index;
  };

  uint64_t chunk_at(size_t offset) const {
    uint64_t chunk;
    memcpy(&chunk, bytes_.data() + offset, kChunk);
    return GUINT64_FROM_BE(chunk);
  }

  // The items agree in all bytes before `depth`, and hold their chunk at that depth.
  void sort(std::span<Item> items, size_t depth) {
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.chunk < b.chunk; });
    while (!items.empty()) {
      const uint64_t chunk = items.front().chunk;
      size_t count = 1;
      while (count < items.size() && items[count].chunk == chunk) ++count;
      if (count > 1) settle_ties(items.first(count), depth);
      items = items.subspan(count);
    }
  }

  void settle_ties(std::span<Item> items, size_t depth) {
    const bool keys_end_here = (items.front().chunk & 0xff) == 0;
    if (keys_end_here) {
      std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.index < b.index; });
      return;
    }
    for (Item& item : items) item.chunk = chunk_at(item.start + depth + kChunk);
    sort(items, depth + kChunk);
  }

  std::vector<Item> items_;
  std::string bytes_;
};

}  // namespace

int kestro_compare_names(const char* a, const char* b, bool case_sensitive) {
  while (*a && *b) {
    int order = 0;
    if (is_digit(*a) && is_digit(*b))
      order = compare_numbers(take_number(a), take_number(b));
    else if (is_ascii(*a) && is_ascii(*b))
      order = fold(*a++, case_sensitive) - fold(*b++, case_sensitive);
    else
      order = compare_characters(a, b, case_sensitive);
    if (order != 0) return order;
  }
  return (*a != '\0') - (*b != '\0');
}

std::vector<uint32_t> kestro_sort_names(const std::vector<const char*>& names, bool case_sensitive) {
  SortKeys keys(names.size());
  std::vector<uint32_t> others;
  for (uint32_t i = 0; i < names.size(); ++i)
    if (!keys.add(i, names[i], case_sensitive)) others.push_back(i);
  std::vector<uint32_t> order = keys.sorted_indexes();
  if (others.empty()) return order;

  // Merging stays inside its range whatever the comparison answers, which std::sort does not promise.
  const auto precedes = [&](uint32_t a, uint32_t b) {
    const int comparison = kestro_compare_names(names[a], names[b], case_sensitive);
    return comparison != 0 ? comparison < 0 : a < b;
  };
  std::stable_sort(others.begin(), others.end(), precedes);
  std::vector<uint32_t> merged(names.size());
  std::merge(order.begin(), order.end(), others.begin(), others.end(), merged.begin(), precedes);
  return merged;
}
