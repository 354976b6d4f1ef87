/*
 * Sets up gettext domains and turns the messages locale into file names to try. The file lookups
 * share one path: current_locale gives the name, locale_forms shortens it, and the first form
 * whose file passes the test wins. The locale is asked for on each lookup, so a program that has
 * not called setlocale yet gets the variants for "C".
 */
#include "libmivo4util/mivo-i18n.h"

#include <glib/gi18n-lib.h>

#include <clocale>
#include <mutex>
#include <vector>

#include "glue/text.h"

namespace {

std::string current_locale(std::initializer_list<const char*> fallback_variables) {
  if (const char* locale = setlocale(LC_MESSAGES, nullptr)) return locale;
  for (const char* variable : fallback_variables)
    if (const char* locale = g_getenv(variable)) return locale;
  return "C";
}

// "de_DE.UTF-8@euro", then "de_DE", "de_DE.UTF-8" and "de".
std::vector<std::string> locale_forms(const std::string& locale) {
  std::vector<std::string> forms{locale};
  // Each cut is made on the full name, not on the form before, and a missing delimiter adds
  // nothing: "sr_RS@latin" gives itself, "sr_RS" and "sr".
  for (const char delimiter : {'.', '@', '_'})
    if (const size_t cut = locale.find(delimiter); cut != std::string::npos)
      forms.push_back(locale.substr(0, cut));
  return forms;
}

std::string localized(const char* name, GFileTest test) {
  for (const std::string& locale : locale_forms(current_locale({"LANG"}))) {
    std::string variant = name + ('.' + locale);
    if (g_file_test(variant.c_str(), test)) return variant;
  }
  // The plain name is returned untested, so it may not exist either.
  return name;
}

std::string expand_template(std::string_view pattern, const char* filename, const std::string& locale,
                            const std::string& locale_form) {
  std::string path;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // A "%" consumes the character after it. Other characters take the '\0' case and are copied,
    // and so is a "%" that ends the pattern: "a%" stays "a%".
    switch (pattern[i] == '%' && i + 1 < pattern.size() ? pattern[++i] : '\0') {
      case '\0': path += pattern[i]; break;
      case 'F': path += glue::or_empty(filename); break;
      case 'N': path += glue::or_empty(g_get_prgname()); break;
      case 'L': path += locale; break;
      case 'l': path += locale_form; break;
      default: path += {'%', pattern[i]}; break;
    }
  }
  return path;
}

}  // namespace

void mivo_textdomain(const char* package, const char* localedir, const char* codeset) {
  g_return_if_fail(package != NULL);
  g_return_if_fail(localedir != NULL);
  bindtextdomain(package, localedir);
  bind_textdomain_codeset(package, codeset ? codeset : "UTF-8");
  textdomain(package);
}

void _mivo_i18n_init() {
  static std::once_flag bound;
  std::call_once(bound, [] { bind_textdomain_codeset(GETTEXT_PACKAGE, "UTF-8"); });
}

// g_strip_context compares the two pointers, so msgval must be what gettext returned for this very
// msgid. Untranslated, "Menu|Open" gives "Open".
const char* mivo_strip_context(const char* msgid, const char* msgval) {
  return g_strip_context(msgid, msgval);
}

unsigned mivo_locale_match(const char* locale1, const char* locale2) {
  g_return_val_if_fail(locale1 != NULL, 0);
  g_return_val_if_fail(locale2 != NULL, 0);
  if (!g_str_has_prefix(locale1, locale2)) return 0;
  // The character after the shared prefix decides. For "de_DE.UTF-8", "de_DE" stops at "." and
  // scores 2, "de" stops at "_" and scores 1, and "d" stops inside the language and scores 0.
  switch (locale1[strlen(locale2)]) {
    case '\0': return MIVO_LOCALE_FULL_MATCH;
    case '@': return 3;
    case '.': return 2;
    case '_': return 1;
    default: return 0;
  }
}

std::string mivo_get_file_localized(const char* filename) {
  g_return_val_if_fail(filename != NULL, std::string());
  return localized(filename, G_FILE_TEST_IS_REGULAR);
}

std::string mivo_get_dir_localized(const char* directory) {
  g_return_val_if_fail(directory != NULL, std::string());
  return localized(directory, G_FILE_TEST_IS_DIR);
}

char* mivo_get_file_localized_r(char* buffer, size_t size, const char* filename) {
  g_return_val_if_fail(buffer != NULL, nullptr);
  g_strlcpy(buffer, mivo_get_file_localized(filename).c_str(), size);
  return buffer;
}

char* mivo_get_dir_localized_r(char* buffer, size_t size, const char* directory) {
  g_return_val_if_fail(buffer != NULL, nullptr);
  g_strlcpy(buffer, mivo_get_dir_localized(directory).c_str(), size);
  return buffer;
}

char* mivo_get_path_localized(char* dst, size_t size, const char* paths, const char* filename,
                              GFileTest test) {
  g_return_val_if_fail(paths != NULL, nullptr);
  g_return_val_if_fail(dst != NULL, nullptr);
  g_return_val_if_fail(size > 2, nullptr);
  const std::string locale = current_locale({"LANGUAGE", "LANG"});
  for (const std::string& pattern : glue::split(paths, ":")) {
    for (const std::string& form : locale_forms(locale)) {
      const std::string path = expand_template(pattern, filename, locale, form);
      // g_strlcpy returns the full length of the path, so a result equal to size already means
      // that the NUL did not fit. Such a path ends the search: no later template is tried, and dst
      // holds the cut text.
      if (g_file_test(path.c_str(), test)) return g_strlcpy(dst, path.c_str(), size) < size ? dst : nullptr;
    }
  }
  return nullptr;
}
