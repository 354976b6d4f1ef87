#include "kestro/views/kestro-name-search.h"

#include "glue/text.h"

namespace {

// Empty for a text that is not UTF-8.
std::string normalized(const char* text) {
  return glue::take_string(g_utf8_normalize(text, -1, G_NORMALIZE_ALL));
}

std::string folded(const std::string& text) {
  return glue::take_string(g_utf8_casefold(text.c_str(), -1));
}

}  // namespace

bool KestroNameSearch::matches(const char* key, const char* name) {
  if (!pattern_ || key_ != key) {
    key_ = key;
    const std::string text = normalized(key);
    case_sensitive_ = glue::take_string(g_utf8_strdown(text.c_str(), -1)) != text;
    pattern_ = glue::own(g_pattern_spec_new(((case_sensitive_ ? text : folded(text)) + "*").c_str()));
  }
  const std::string text = normalized(name);
  return !text.empty() &&
         g_pattern_spec_match_string(pattern_.get(), (case_sensitive_ ? text : folded(text)).c_str());
}
