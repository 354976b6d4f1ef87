/*
 * Reads settings text into groups of entries, answers and changes them in memory, and writes the
 * whole text back through an atomic file. While parsing, each header moves current_ and the
 * entries after it are stored there. The entry methods work on the same current_, which parsing
 * leaves on the last header's group, so call set_group before them. Changes set dirty_, without
 * which flush writes nothing. Comment lines are not stored, so a rewritten file no longer has
 * them.
 */
#include "libmivo4util/mivo-rc-simple.h"

#include <clocale>

#include "glue/error.h"
#include "glue/text.h"
#include "libmivo4util/mivo-atomic-file.h"
#include "libmivo4util/mivo-i18n.h"
#include "libmivo4util/mivo-utils.h"

namespace {

constexpr const char* kDefaultGroup = "[NULL]";
constexpr std::string_view kWhitespace = " \t\n\v\f\r";
constexpr size_t kNone = std::string_view::npos;

// Each character of the first is written as a backslash and the matching one of the second.
constexpr std::string_view kEscaped = " \\\n\r\t";
constexpr std::string_view kEscapeLetters = " \\nrt";

const char* group_name(const char* group) {
  return group ? group : kDefaultGroup;
}

// An empty name means that no translation is ever chosen, which gives "C" and "POSIX" the plain
// values.
std::string messages_locale() {
  const std::string name = glue::or_empty(setlocale(LC_MESSAGES, nullptr));
  return name == "C" || name == "POSIX" ? std::string() : name;
}

std::string_view skip_whitespace(std::string_view text) {
  return text.substr(std::min(text.find_first_not_of(kWhitespace), text.size()));
}

std::string unescape(std::string_view spelling) {
  std::string text;
  for (size_t i = 0; i < spelling.size(); ++i) {
    // A backslash before an unknown letter, or at the very end, stays in the text: "\s" is read as
    // those two characters.
    const size_t letter =
        spelling[i] == '\\' && i + 1 < spelling.size() ? kEscapeLetters.find(spelling[i + 1]) : kNone;
    text += letter == kNone ? spelling[i] : kEscaped[letter];
    if (letter != kNone) ++i;
  }
  return text;
}

std::string escape(std::string_view text) {
  // Only the spaces that reading would trim need an escape.
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(kWhitespace);
  std::string spelling;
  for (size_t i = 0; i < text.size(); ++i) {
    // For "  a b " first is 2 and last is 4, so only the space at 3 stays bare. In a text of
    // nothing but spaces last is kNone, and each one is escaped.
    const bool inner_space = text[i] == ' ' && last != kNone && i > first && i < last;
    const size_t letter = inner_space ? kNone : kEscaped.find(text[i]);
    if (letter == kNone)
      spelling += text[i];
    else
      spelling += {'\\', kEscapeLetters[letter]};
  }
  return spelling;
}

}  // namespace

// groups_ must be declared before current_, which points into it. The default group made here is
// never erased, so it stays first.
MivoRcSimple::MivoRcSimple(std::string filename, bool readonly)
    : filename_(std::move(filename)),
      readonly_(readonly),
      locale_(messages_locale()),
      current_(&groups_.find_or_append(kDefaultGroup)) {}

bool MivoRcSimple::parse() {
  const auto text = mivo_read_regular_file(filename_.c_str());
  if (text) parse(*text);
  return text.has_value();
}

void MivoRcSimple::parse(std::string_view text) {
  while (!text.empty()) {
    const std::string_view line = text.substr(0, text.find('\n'));
    text.remove_prefix(std::min(line.size() + 1, text.size()));
    parse_line(skip_whitespace(line.substr(0, line.find('\0'))));
  }
}

void MivoRcSimple::parse_line(std::string_view line) {
  if (line.empty() || line[0] == '#') return;
  if (line[0] == '[') {
    if (const size_t end = line.find(']'); end != kNone)
      current_ = &groups_.find_or_append(line.substr(1, end - 1));
    return;
  }

  // Searching from 1 keeps the key from being empty: "=x" is skipped.
  const size_t equals = line.find('=', 1);
  if (equals == kNone) return;
  const std::string_view key = line.substr(0, line.find_last_not_of(kWhitespace, equals - 1) + 1);
  Value value = parse_value(line.substr(equals + 1));
  if (!key.ends_with(']')) {
    current_->second.find_or_append(key).second.value = std::move(value);
  } else if (const size_t bracket = key.rfind('['); bracket != kNone && bracket + 2 < key.size()) {
    // "Name[de]" has 8 characters and its bracket at 4, which leaves 8 - 4 - 2 = 2 for "de".
    // "Name[]" fails the test above and is dropped.
    const std::string locale(key.substr(bracket + 1, key.size() - bracket - 2));
    add_translation(key.substr(0, bracket), locale, std::move(value));
  }
}

MivoRcSimple::Value MivoRcSimple::parse_value(std::string_view rest) {
  rest = skip_whitespace(rest);
  while (!rest.empty() && kWhitespace.find(rest.back()) != kNone) {
    // A blank after a backslash is escaped and ends the trimming, but a carriage return goes even
    // then, as part of a CRLF line end. The index stays in range because the text starts with a
    // non-blank, so one that ends in a blank has at least two characters.
    if (rest.back() != '\r' && rest[rest.size() - 2] == '\\') break;
    rest.remove_suffix(1);
  }
  if (rest.find('\\') == kNone) return {std::string(rest), {}};
  return {unescape(rest), std::string(rest)};
}

void MivoRcSimple::add_translation(std::string_view key, const std::string& locale, Value value) {
  // A writable rc keeps even those that it will never read, or writing back would erase them.
  if (readonly_ && (locale_.empty() || mivo_locale_match(locale_.c_str(), locale.c_str()) == 0)) return;
  // A translation needs its plain entry first; one that comes earlier in the text is dropped.
  if (Entry* entry = current_->second.find(key)) entry->translations[locale] = std::move(value);
}

std::string MivoRcSimple::to_text() const {
  std::string text;
  const auto add_line = [&text](const std::string& key, const Value& value) {
    text += key + '=' + (value.spelling.empty() ? escape(value.text) : value.spelling) + '\n';
  };
  for (const auto& [name, group] : groups_) {
    // Empty groups are not written, so set_group can create one without setting dirty_.
    if (group.empty()) continue;
    // The default group has no header and must therefore come first: after another header, its
    // entries would be read into that group.
    if (name != kDefaultGroup) text += glue::format("[%s]\n", name.c_str());
    for (const auto& [key, entry] : group) {
      add_line(key, entry.value);
      for (const auto& [locale, value] : entry.translations)
        add_line(glue::format("%s[%s]", key.c_str(), locale.c_str()), value);
    }
    text += '\n';
  }
  return text;
}

bool MivoRcSimple::flush(GError** error) {
  if (!dirty_ || readonly_) return true;

  MivoAtomicFile file(filename_);
  glue::Error failure;
  const bool opened = file.open(failure.out());
  // Each step runs only if the one before succeeded, and dirty_ is cleared only after the commit,
  // so a failed flush can be tried again.
  const bool written = opened && file.write(to_text(), failure.out()) && file.finish(failure.out());
  if (written && file.commit(failure.out())) {
    dirty_ = false;
    return true;
  }

  if (error)
    failure.propagate(error);
  else if (opened && !written)
    g_critical("Unable to write to file %s: Unexpected internal error", file.temporary_name().c_str());
  else
    g_critical("%s", failure.message());
  return false;
}

const char* MivoRcSimple::locale() const {
  return glue::or_null(locale_);
}

std::optional<MivoRc::Names> MivoRcSimple::get_entries(const char* group) const {
  const Group* found = groups_.find(group_name(group));
  return found ? std::optional(found->names()) : std::nullopt;
}

const char* MivoRcSimple::get_group() const {
  return current_->first == kDefaultGroup ? nullptr : current_->first.c_str();
}

bool MivoRcSimple::has_group(const char* group) const {
  return groups_.find(group_name(group)) != nullptr;
}

void MivoRcSimple::set_group(const char* group) {
  current_ = &groups_.find_or_append(group_name(group));
}

void MivoRcSimple::delete_group(const char* group) {
  const std::string_view name = group_name(group);
  Group* found = groups_.find(name);
  if (!found) return;
  // current_ must not dangle and the default group must keep its first place, so these two are
  // emptied where they stand.
  if (found == &current_->second || name == kDefaultGroup)
    *found = Group();
  else
    groups_.erase(name);
  dirty_ = true;
}

const char* MivoRcSimple::read_entry(const char* key, bool translated) const {
  const Entry* entry = current_->second.find(key);
  if (!entry) return nullptr;

  const Value* best = &entry->value;
  if (translated && !locale_.empty()) {
    unsigned best_score = 0;
    for (const auto& [locale, value] : entry->translations) {
      const unsigned score = mivo_locale_match(locale_.c_str(), locale.c_str());
      // With the locale "de_DE.UTF-8", "de" scores 1 and "de_DE" scores 2 and wins. A score of 0
      // never replaces the plain value.
      if (score > best_score) std::tie(best, best_score) = std::pair(&value, score);
    }
  }
  return best->text.c_str();
}

void MivoRcSimple::write_entry(const char* key, const char* value) {
  Value& stored = current_->second.find_or_append(key).second.value;
  // Writing an equal text keeps the file's own spelling.
  if (stored.text != value) stored = {value, {}};
  dirty_ = true;
}

void MivoRcSimple::delete_entry(const char* key) {
  if (current_->second.erase(key)) dirty_ = true;
}

glue::Owned<MivoRc> mivo_rc_simple_open(const char* filename, bool readonly) {
  g_return_val_if_fail(filename != NULL, nullptr);
  auto rc = std::make_unique<MivoRcSimple>(filename, readonly);
  // A writable rc may start without a file, which flush then creates. A file that exists but
  // cannot be read is refused, as a later flush would replace its contents.
  if (!rc->parse() && (readonly || g_file_test(filename, G_FILE_TEST_IS_REGULAR))) return nullptr;
  return glue::own<MivoRc>(rc.release());
}

glue::Owned<MivoRc> mivo_rc_simple_from_text(std::string_view text) {
  auto rc = std::make_unique<MivoRcSimple>("", true);
  rc->parse(text);
  return glue::own<MivoRc>(rc.release());
}
