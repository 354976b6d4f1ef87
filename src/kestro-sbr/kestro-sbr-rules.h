// What the renamers do to a name, as plain functions. Texts are UTF-8 and positions count characters.
// Where a rule does not apply, the result is the name as it was.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "kestro-sbr/kestro-sbr-enum-types.h"

struct KestroSbrPosition {
  guint offset = 0;
  KestroSbrOffsetMode mode = KESTRO_SBR_OFFSET_MODE_LEFT;
};

struct KestroSbrNumbering {
  KestroSbrNumberMode mode = KESTRO_SBR_NUMBER_MODE_123;
  std::string start = "1";
  std::string text = ". ";
  KestroSbrTextMode text_mode = KESTRO_SBR_TEXT_MODE_NTO;
};

std::string kestro_sbr_convert_case(const char* name, KestroSbrCaseRenamerMode mode);

std::string kestro_sbr_insert(std::string_view name, std::string_view text, KestroSbrPosition position,
                              KestroSbrInsertMode mode = KESTRO_SBR_INSERT_MODE_INSERT);

// Whether the end lies after the start, taking every position from the back to follow all from the front.
bool kestro_sbr_range_is_valid(KestroSbrPosition start, KestroSbrPosition end);
std::string kestro_sbr_remove(std::string_view name, KestroSbrPosition start, KestroSbrPosition end);

// Replaces every occurrence, left to right.
std::string kestro_sbr_replace(const char* name, const char* pattern, std::string_view replacement,
                               bool case_sensitive);

// Whether the start is a number that is not negative or, for letters, a single letter.
bool kestro_sbr_numbering_is_valid(const KestroSbrNumbering& numbering);
std::string kestro_sbr_number(const char* name, const KestroSbrNumbering& numbering, guint index);

// The local time as strftime writes it; empty when it is overlong or the locale cannot express it.
std::string kestro_sbr_format_date(time_t time, const char* format);

// When the picture in a JPEG file was taken, by its Exif data; 0 when that is unknown.
time_t kestro_sbr_read_date_taken(const char* filename);
