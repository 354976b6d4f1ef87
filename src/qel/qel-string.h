// String helpers; safe on any thread.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

// The one pointer that stands for this text. The string must live as long as the process.
const char* qel_str_intern_static(const char* string);

bool qel_str_equal_nullsafe(const char* a, const char* b);

// Replaces every occurrence, left to right; an empty pattern matches nothing.
std::string qel_str_replace(const char* str, const char* pattern, const char* replacement);

// A label without its mnemonic markers; a doubled underscore leaves one.
std::string qel_str_elide_underscores(const char* text);

// The first `num` strings of a null-terminated vector, or all of a shorter one.
std::vector<std::string> qel_strndupv(const char* const* strv, int num);

// strftime from and to UTF-8, where "%-d" drops a leading zero and "%_d" turns it into a space.
// Empty when the locale's encoding cannot express the format.
std::optional<std::string> qel_strdup_strftime(const char* format, const struct tm* time_pieces);
