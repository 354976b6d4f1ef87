// Message catalogues, locale matching and localized variants of files.
#pragma once

#include <glib.h>

#include <string>

// Binds a domain to its folder and makes it the default. A null codeset is UTF-8.
void mivo_textdomain(const char* package, const char* localedir, const char* codeset);

// Has the program's domain answer in UTF-8. The folder that start-up bound stays in force.
void _mivo_i18n_init();

// For "context|text" message ids: the translation, or the bare text when there is none.
const char* mivo_strip_context(const char* msgid, const char* msgval);

constexpr unsigned MIVO_LOCALE_FULL_MATCH = 50;

// How well the available locale2 serves the wanted locale1: 0 for not at all, more for better.
unsigned mivo_locale_match(const char* locale1, const char* locale2);

// "<name>.<locale>" for the most specific form of the messages locale that exists, else the name.
std::string mivo_get_file_localized(const char* filename);
std::string mivo_get_dir_localized(const char* directory);
char* mivo_get_file_localized_r(char* buffer, size_t size, const char* filename);
char* mivo_get_dir_localized_r(char* buffer, size_t size, const char* directory);

// Tries templates separated by ":", with %F for the name, %N the program, %L the locale and %l the locale
// and its shorter forms. Copies the first that passes the test; null when none does or it does not fit.
char* mivo_get_path_localized(char* dst, size_t size, const char* paths, const char* filename,
                              GFileTest test);

enum MivoLicenseTextType : int { MIVO_LICENSE_TEXT_BSD, MIVO_LICENSE_TEXT_GPL, MIVO_LICENSE_TEXT_LGPL };

const char* mivo_get_license_text(MivoLicenseTextType type);
