/*
 * Converts the XML text of the actions file into items and back. For reading, GMarkup's callbacks
 * drive one Reader: opening an element selects the string that text goes to, text is appended
 * there, and closing an action passes the finished item to the caller's list. Only finished
 * actions are passed on, so a failure midway leaves the earlier ones in place. Writing uses the
 * same element names but puts out each name and description once, without a language.
 */
#include "kestro-uca/kestro-uca-file.h"

#include "glue/glue.h"
#include "libmivo4util/mivo-i18n.h"

namespace {

// In the order of writing.
constexpr std::pair<const char*, KestroUcaTypes> kTypeElements[] = {
    {"directories", KESTRO_UCA_TYPE_DIRECTORIES}, {"audio-files", KESTRO_UCA_TYPE_AUDIO_FILES},
    {"image-files", KESTRO_UCA_TYPE_IMAGE_FILES}, {"other-files", KESTRO_UCA_TYPE_OTHER_FILES},
    {"text-files", KESTRO_UCA_TYPE_TEXT_FILES},   {"video-files", KESTRO_UCA_TYPE_VIDEO_FILES},
};

// The two arrays run in parallel and the names end with a null. Null is returned for an element
// without the attribute, which marks untranslated text.
const char* find_language(const char** names, const char** values) {
  for (; *names; ++names, ++values)
    if (std::string_view(*names) == "xml:lang") return *values;
  return nullptr;
}

// GMarkup sees to it that elements nest, so the depth tells where the reader stands.
class Reader {
 public:
  Reader(const char* locale, std::vector<KestroUcaModelItem>& items) : locale_(locale), items_(items) {}

  // False for an element that has no place here.
  bool open(std::string_view element, const char* language) {
    // Tests the depth before raising it: "actions" is met at 0, "action" at 1 and a field at 2.
    // Anything inside a field is met at 3 and refused.
    switch (depth_++) {
      case kStart: return element == "actions";
      // A fresh draft keeps types, texts and translation scores from leaking out of the previous
      // action.
      case kInActions: draft_ = {}; return element == "action";
      case kInAction: return open_field(element, language);
      default: return false;
    }
  }

  void close() {
    // Stops the whitespace between elements from being added to the field just closed.
    field_ = nullptr;
    // Tests the depth before lowering it: closing a field sees 3 and returns, while closing an
    // action sees 2 and goes on to store the item.
    if (depth_-- != kInAction) return;
    // Split only now, as the text may have come in several pieces. An action without patterns gets
    // "*".
    draft_.item.set_patterns(draft_.patterns);
    items_.push_back(std::move(draft_.item));
  }

  void add_text(std::string_view text) {
    if (field_) *field_ += text;
  }

 private:
  enum Depth { kStart, kInActions, kInAction };

  struct Draft {
    KestroUcaModelItem item;
    std::string patterns;
    unsigned name_score = 0;
    unsigned description_score = 0;
  };

  bool open_field(std::string_view element, const char* language) {
    KestroUcaModelItem& item = draft_.item;
    if (element == "name") return collect(item.name, is_better(language, draft_.name_score));
    if (element == "description")
      return collect(item.description, is_better(language, draft_.description_score));
    if (element == "icon") return collect(item.icon);
    if (element == "command") return collect(item.command);
    if (element == "patterns") return collect(draft_.patterns);
    // These elements are mere flags: a repeated one changes nothing, and text within is ignored
    // because no field is selected.
    for (const auto& [name, type] : kTypeElements) {
      if (element != name) continue;
      item.types |= type;
      return true;
    }
    return false;
  }

  // An unwanted translation still returns true, since the element is valid; its text is dropped
  // because no field is selected. Clearing first lets a wanted repeat replace the earlier text
  // instead of extending it.
  bool collect(std::string& field, bool wanted = true) {
    if (wanted) {
      field.clear();
      field_ = &field;
    }
    return true;
  }

  // The untranslated text counts until a translation fits; the first of equally good translations stays.
  bool is_better(const char* language, unsigned& best) const {
    // Leaves the best score at 0, so any translation that fits can still win. Once one scoring 2
    // is taken, another 2 and any untranslated text are refused.
    if (!language) return best == 0;
    const unsigned score = mivo_locale_match(locale_, language);
    if (score <= best) return false;
    best = score;
    return true;
  }

  // Both are borrowed from the caller and must outlive the reader.
  const char* locale_;
  std::vector<KestroUcaModelItem>& items_;
  int depth_ = kStart;
  Draft draft_;
  std::string* field_ = nullptr;  // where text goes
};

constexpr GMarkupParser kParser = {
    [](GMarkupParseContext*, const char* element, const char** names, const char** values, gpointer reader,
       GError** error) {
      // Setting the error is what makes GMarkup stop; the callback has no return value for it.
      if (!static_cast<Reader*>(reader)->open(element, find_language(names, values)))
        g_set_error(error, G_MARKUP_ERROR, G_MARKUP_ERROR_UNKNOWN_ELEMENT, _("Unknown element <%s>"),
                    element);
    },
    [](GMarkupParseContext*, const char*, gpointer reader, GError**) {
      static_cast<Reader*>(reader)->close();
    },
    [](GMarkupParseContext*, const char* text, gsize length, gpointer reader, GError**) {
      // GMarkup does not check the encoding of a CDATA section.
      static_cast<Reader*>(reader)->add_text(
          glue::take_string(g_utf8_make_valid(text, static_cast<gssize>(length))));
    },
    nullptr,
    nullptr,
};

}  // namespace

bool kestro_uca_file_parse(std::string_view text, const char* locale, std::vector<KestroUcaModelItem>& items,
                           GError** error) {
  Reader reader(locale, items);
  const auto context =
      glue::own(g_markup_parse_context_new(&kParser, G_MARKUP_TREAT_CDATA_AS_TEXT, &reader, nullptr));
  // The parser lets invalid UTF-8 in a CDATA section pass, dropping the section's text. Such a file is
  // damaged: what comes before the fault is read, as after any other.
  const char* valid_end = nullptr;
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), &valid_end)) {
    const auto valid = static_cast<gssize>(valid_end - text.data());
    // If the first fault is at byte 40, the 40 bytes before it are parsed. Should they fail by
    // themselves, that error is already set and must not be overwritten. The result is false
    // either way.
    if (valid == 0 || g_markup_parse_context_parse(context.get(), text.data(), valid, error))
      g_set_error_literal(error, G_MARKUP_ERROR, G_MARKUP_ERROR_BAD_UTF8, _("Invalid UTF-8 encoded text"));
    return false;
  }
  // Empty text goes straight to the closing call, which reports it as an error, as it does
  // elements left open.
  return (text.empty() || g_markup_parse_context_parse(context.get(), text.data(),
                                                       static_cast<gssize>(text.size()), error)) &&
         g_markup_parse_context_end_parse(context.get(), error);
}

std::string kestro_uca_file_format(const std::vector<KestroUcaModelItem>& items) {
  std::string text = "<?xml encoding=\"UTF-8\" version=\"1.0\"?>\n<actions>";
  for (const KestroUcaModelItem& item : items) {
    text += "<action>";
    // Escapes the arguments but not the format, so a command with "&" or "<" stays readable while
    // the tags remain tags.
    text += glue::take_string(
        g_markup_printf_escaped("<icon>%s</icon><name>%s</name><command>%s</command><description>%s</"
                                "description><patterns>%s</patterns>",
                                item.icon.c_str(), item.name.c_str(), item.command.c_str(),
                                item.description.c_str(), item.patterns_text().c_str()));
    for (const auto& [name, type] : kTypeElements)
      if (item.types & type) text += glue::format("<%s/>", name);
    text += "</action>";
  }
  return text + "</actions>\n";
}
