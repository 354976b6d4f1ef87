// The Exif fields that the image page shows, and their values as text.
#pragma once

#include <span>
#include <string>

#include "qel/image/qel-exif.h"

struct KestroAprExifField {
  const char* caption;  // untranslated, like the format
  guint16 tag;
  const char* format;  // null for the value itself, a text with "%s", or choices separated by "|"
};

std::span<const KestroAprExifField> kestro_apr_exif_fields();

// Always valid UTF-8.
std::string kestro_apr_exif_field_describe(const KestroAprExifField& field, const QelExifContext& context,
                                           QelExifType type, guint32 count, std::string_view value);
