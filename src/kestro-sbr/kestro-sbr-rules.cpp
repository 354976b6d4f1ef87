/*
 * Computes new names from old ones, and turns dates into text, in functions that keep no state
 * between calls. Insertion and removal find their place through locate, which maps a character
 * position to a byte offset, so the std::string edits fall on character boundaries. Numbering and
 * its validity check share number_at and so accept the same starts. The date functions go through
 * local time: one reads a time from a picture, the other writes a time as text.
 */
#include "kestro-sbr/kestro-sbr-rules.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "glue/ref.h"
#include "glue/text.h"
#include "qel/image/qel-exif.h"

namespace {

constexpr size_t kMaxDateBytes = 1024;

// In rising priority: DateTimeDigitized, DateTimeOriginal, DateTime.
constexpr std::array<guint16, 3> kDateTags{0x9004, 0x9003, 0x0132};

size_t length_of(std::string_view text) {
  return g_utf8_strlen(text.data(), static_cast<gssize>(text.size()));
}

// The bytes in that many characters at the front of the text, or in all of a shorter one.
size_t bytes_in(std::string_view text, size_t characters) {
  // Capping the count at the length keeps the walk inside the view, which need not end in a null
  // byte.
  const auto offset = static_cast<glong>(std::min(characters, length_of(text)));
  return g_utf8_offset_to_pointer(text.data(), offset) - text.data();
}

// The byte at which a position lies; nothing when it is outside the name.
std::optional<size_t> locate(std::string_view name, KestroSbrPosition position) {
  const size_t length = length_of(name);
  // An offset equal to the length is still inside, since it names the far edge of the name.
  if (position.offset > length) return std::nullopt;
  const bool from_back = position.mode == KESTRO_SBR_OFFSET_MODE_RIGHT;
  // In "añb", one character from the back is two from the front, which is byte 3 because ñ takes
  // two bytes.
  return bytes_in(name, from_back ? length - position.offset : position.offset);
}

std::string to_camel_case(const char* name) {
  std::string result;
  // Stays set until a letter comes, so "2nd file" becomes "2Nd File". Only white space sets it
  // again: "foo-bar" becomes "Foo-bar".
  bool at_word_start = true;
  for (; *name; name = g_utf8_next_char(name)) {
    gunichar character = g_utf8_get_char(name);
    if (g_unichar_isspace(character)) {
      at_word_start = true;
    } else if (at_word_start && g_unichar_isalpha(character)) {
      character = g_unichar_toupper(character);
      at_word_start = false;
    } else {
      character = g_unichar_tolower(character);
    }
    // g_unichar_to_utf8 writes at most six bytes and no terminator, hence the explicit length.
    char bytes[6];
    result.append(bytes, g_unichar_to_utf8(character, bytes));
  }
  return result;
}

// The text behind the pattern if it starts with that, else null.
const char* skip_prefix(const char* text, const char* pattern, bool case_sensitive) {
  for (; *pattern; pattern = g_utf8_next_char(pattern), text = g_utf8_next_char(text)) {
    // At the end of the text this reads 0, which differs from every pattern character, so the loop
    // stops before stepping past the terminator.
    const gunichar found = g_utf8_get_char(text);
    const gunichar wanted = g_utf8_get_char(pattern);
    if (found != wanted && (case_sensitive || g_unichar_toupper(found) != g_unichar_toupper(wanted)))
      return nullptr;
  }
  return text;
}

// Counts on from the start letter, keeps its case and stops at the end of the alphabet: from "x",
// index 1 gives "y", and index 2 and above give "z".
std::optional<std::string> letter_at(const std::string& start, guint index) {
  if (start.size() != 1 || !g_ascii_isalpha(start[0])) return std::nullopt;
  const guint remaining = 'z' - g_ascii_tolower(start[0]);
  return std::string(1, static_cast<char>(start[0] + std::min(index, remaining)));
}

std::optional<std::string> number_at(const KestroSbrNumbering& numbering, guint index) {
  const std::string& start = numbering.start;
  if (numbering.mode == KESTRO_SBR_NUMBER_MODE_ABC) return letter_at(start, index);

  char* end = nullptr;
  // A number too large for 64 bits comes back as the largest value and fails the G_MAXUINT test
  // below. The empty start needs its own test, as it would parse as 0.
  const guint64 first = strtoull(start.c_str(), &end, 10);
  // strtoull would take a minus sign and wrap around.
  if (start.empty() || *end != '\0' || start.find('-') != std::string::npos || first > G_MAXUINT)
    return std::nullopt;

  // The sum is taken in 64 bits, and both parts fit in 32, so it cannot wrap.
  std::string digits = std::to_string(first + index);
  // Relies on the order of the enum: KESTRO_SBR_NUMBER_MODE_123 means one digit and each value
  // after it one more. With the next mode 7 becomes "07", while 123 keeps its three digits.
  const size_t width = 1 + numbering.mode - KESTRO_SBR_NUMBER_MODE_123;
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

}  // namespace

std::string kestro_sbr_convert_case(const char* name, KestroSbrCaseRenamerMode mode) {
  if (mode == KESTRO_SBR_CASE_RENAMER_MODE_CAMEL) return to_camel_case(name);
  // A mode other than camel or upper ends up as lower case.
  const auto convert = mode == KESTRO_SBR_CASE_RENAMER_MODE_UPPER ? g_utf8_strup : g_utf8_strdown;
  return glue::take_string(convert(name, -1));
}

std::string kestro_sbr_insert(std::string_view name, std::string_view text, KestroSbrPosition position,
                              KestroSbrInsertMode mode) {
  std::string result(name);
  if (const auto at = locate(name, position)) {
    const bool overwrite = mode == KESTRO_SBR_INSERT_MODE_OVERWRITE;
    // Overwriting takes out as many characters as the text has, or what is left of the name: "XY"
    // at 3 in "abcd" gives "abcXY".
    result.replace(*at, overwrite ? bytes_in(name.substr(*at), length_of(text)) : 0, text);
  }
  return result;
}

bool kestro_sbr_range_is_valid(KestroSbrPosition start, KestroSbrPosition end) {
  const auto rank = [](KestroSbrPosition position) {
    // Inverting the bits puts positions from the back at the top of the range, with 0 highest: 2
    // from the back ranks below 0 from the back.
    return position.mode == KESTRO_SBR_OFFSET_MODE_RIGHT ? ~position.offset : position.offset;
  };
  return rank(start) < rank(end);
}

std::string kestro_sbr_remove(std::string_view name, KestroSbrPosition start, KestroSbrPosition end) {
  std::string result(name);
  const auto from = locate(name, start);
  const auto to = locate(name, end);
  // The range check knows nothing of the name's length, so the places are compared too. From 1 at
  // the front to 2 from the back turns "abcdef" into "aef"; in "ab" those places cross and nothing
  // is removed.
  if (kestro_sbr_range_is_valid(start, end) && from && to && *from < *to) result.erase(*from, *to - *from);
  return result;
}

std::string kestro_sbr_replace(const char* name, const char* pattern, std::string_view replacement,
                               bool case_sensitive) {
  // An empty pattern would match without moving forward, and the loop below would not end.
  if (*pattern == '\0') return name;
  std::string result;
  while (*name) {
    const char* next = skip_prefix(name, pattern, case_sensitive);
    if (next) {
      // The search goes on behind the match and does not look at the replacement again: "aa" to
      // "b" turns "aaa" into "ba".
      result += replacement;
    } else {
      next = g_utf8_next_char(name);
      result.append(name, next);
    }
    name = next;
  }
  return result;
}

bool kestro_sbr_numbering_is_valid(const KestroSbrNumbering& numbering) {
  // Index 0 will do, because whether a start is accepted does not depend on the index.
  return number_at(numbering, 0).has_value();
}

std::string kestro_sbr_number(const char* name, const KestroSbrNumbering& numbering, guint index) {
  const auto number = number_at(numbering, index);
  if (!number) return name;
  // With start "1", text ". " and index 2, NTO turns "song" into "3. song". TN and NT drop the old
  // name.
  switch (numbering.text_mode) {
    case KESTRO_SBR_TEXT_MODE_OTN: return name + numbering.text + *number;
    case KESTRO_SBR_TEXT_MODE_NTO: return *number + numbering.text + name;
    case KESTRO_SBR_TEXT_MODE_TN: return numbering.text + *number;
    case KESTRO_SBR_TEXT_MODE_NT: return *number + numbering.text;
  }
  return name;
}

std::string kestro_sbr_format_date(time_t time, const char* format) {
  struct tm pieces {};
  // strftime works in the encoding of the locale, so the format is converted to it and the result
  // back to UTF-8.
  const auto local_format = glue::own(g_locale_from_utf8(format, -1, nullptr, nullptr, nullptr));
  if (!local_format || !localtime_r(&time, &pieces)) return {};

  std::array<char, kMaxDateBytes> text{};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // A result of 0 means the text did not fit and the buffer must not be read; converting zero
  // bytes gives the empty string.
  const size_t length = strftime(text.data(), text.size(), local_format.get(), &pieces);
#pragma GCC diagnostic pop
  return glue::take_string(
      g_locale_to_utf8(text.data(), static_cast<gssize>(length), nullptr, nullptr, nullptr));
}

time_t kestro_sbr_read_date_taken(const char* filename) {
  std::string date;
  const auto* better_tags = kDateTags.begin();
  const auto keep_best = [&](const QelExifContext&, guint16 tag, QelExifType type, guint32,
                             std::string_view value) {
    // The search starts behind the best tag so far, so a lower or repeated one is not found. After
    // DateTimeOriginal, just DateTime can still replace the date.
    const auto* found = std::find(better_tags, kDateTags.end(), tag);
    if (type == QEL_EXIF_ASCII && found != kDateTags.end()) {
      date = value;
      better_tags = found + 1;
    }
    // Turns false once DateTime was found, as nothing ranks higher.
    return better_tags != kDateTags.end();
  };
  qel_exif_parse_file(filename, QEL_EXIF_MARKER_APP1, {}, keep_best);

  struct tm pieces {};
  // With no tag found the date is empty, which fails to parse and gives 0.
  if (!strptime(date.c_str(), "%Y:%m:%d %T", &pieces)) return 0;
  // Has mktime work out whether summer time applied on that date.
  pieces.tm_isdst = -1;
  const time_t time = mktime(&pieces);
  return time == -1 ? 0 : time;
}
