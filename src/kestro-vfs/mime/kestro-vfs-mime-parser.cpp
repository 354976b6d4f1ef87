/*
 * Picks one comment out of a type's XML by running GMarkup callbacks over a Parser that lives for
 * a single call. The opening tag decides whether a comment beats the one kept so far, and the text
 * callback then gathers it. A read or parse error gives no value, unlike a document without
 * comments, which gives an empty string.
 */
#include "kestro-vfs/mime/kestro-vfs-mime-parser.h"

#include <clocale>

#include "glue/glue.h"
#include "libmivo4util/mivo-i18n.h"
#include "libmivo4util/mivo-utils.h"

namespace {

// GMarkup itself refuses closing tags that do not match, so the depth is all the state there is.
struct Parser {
  std::string locale = glue::or_empty(setlocale(LC_MESSAGES, nullptr));
  int depth = 0;
  bool collecting = false;
  unsigned best_score = 0;
  std::string comment;
};

constexpr int kCommentDepth = 2;

// A comment without a language is taken only while the best score is 0, so it serves as the
// fallback and cannot displace a scored translation, whichever comes first.
bool is_best_so_far(Parser& parser, const char** attributes, const char** values) {
  for (size_t i = 0; attributes[i]; ++i) {
    if (strcmp(attributes[i], "xml:lang") != 0) continue;
    const unsigned score = mivo_locale_match(parser.locale.c_str(), values[i]);
    if (score <= parser.best_score) return false;
    parser.best_score = score;
    return true;
  }
  return parser.best_score == 0;
}

void start_element(GMarkupParseContext*, const char* element, const char** attributes, const char** values,
                   gpointer data, GError** error) {
  auto& parser = *static_cast<Parser*>(data);
  ++parser.depth;
  if (parser.depth == 1 && strcmp(element, "mime-type") != 0) {
    g_set_error(error, G_MARKUP_ERROR, G_MARKUP_ERROR_UNKNOWN_ELEMENT, _("Unknown element <%s>"), element);
  } else if (parser.depth == kCommentDepth) {
    // Set anew for each child of the root, so the text of a following sibling is not added to the
    // comment.
    parser.collecting = strcmp(element, "comment") == 0 && is_best_so_far(parser, attributes, values);
    if (parser.collecting) parser.comment.clear();
  }
}

void end_element(GMarkupParseContext*, const char*, gpointer data, GError**) {
  --static_cast<Parser*>(data)->depth;
}

void add_text(GMarkupParseContext*, const char* text, gsize length, gpointer data, GError**) {
  auto& parser = *static_cast<Parser*>(data);
  // Appends because the text can arrive in several pieces; the depth test leaves out text of
  // nested elements.
  if (parser.depth == kCommentDepth && parser.collecting) parser.comment.append(text, length);
}

}  // namespace

std::optional<std::string> _kestro_vfs_mime_parser_load_comment(const char* file_name, GError** error) {
  const auto content = mivo_read_regular_file(file_name);
  if (!content) {
    glue::set_errno_error(error, errno);
    return std::nullopt;
  }

  static constexpr GMarkupParser kCallbacks{start_element, end_element, add_text, nullptr, nullptr};
  Parser parser;
  const auto context = glue::own(g_markup_parse_context_new(&kCallbacks, {}, &parser, nullptr));
  // Only the end call reports a document that stops before its elements are closed.
  if (!g_markup_parse_context_parse(context.get(), content->data(), content->size(), error) ||
      !g_markup_parse_context_end_parse(context.get(), error))
    return std::nullopt;
  return parser.comment;
}
