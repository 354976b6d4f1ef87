/*
 * Lists the Exif tags to show and turns a raw value into text in two steps. value_text decodes the
 * bytes by their stored type, then apply_format dresses the result as the table asks, with
 * describe_flash for the one tag that is a set of bits. A value that cannot be decoded becomes
 * "Unknown" before any format is applied. Nothing is kept between calls.
 */
#include "kestro-apr/kestro-apr-exif-fields.h"

#include <optional>

#include "glue/glue.h"

namespace {

constexpr guint16 kFlashTag = 0x9209;

// The order here is the order of the rows on the image page. Choices are picked by position: value
// 3 of the exposure program is "Aperture priority", counting from 0.
constexpr KestroAprExifField kFields[] = {
    {N_("Date Taken:"), 0x0132, nullptr},
    {N_("Camera Brand:"), 0x010F, nullptr},
    {N_("Camera Model:"), 0x0110, nullptr},
    {N_("Exposure Time:"), 0x829A, N_("%s sec.")},
    {N_("Exposure Program:"), 0x8822,
     N_("Not defined|Manual|Normal program|Aperture priority|Shutter priority|Creative program|Action "
        "program|"
        "Portrait mode|Landscape mode")},
    {N_("Aperture Value:"), 0x9202, N_("%s APEX")},
    {N_("Metering Mode:"), 0x9207,
     N_("Unknown|Average|CenterWeightedAverage|Spot|MultiSpot|Pattern|Partial")},
    {N_("Flash Fired:"), kFlashTag, nullptr},
    {N_("Focal Length:"), 0x920A, N_("%s mm")},
    {N_("Shutter Speed:"), 0x9201, nullptr},
    {N_("ISO Speed Ratings:"), 0x8827, nullptr},
    {N_("Software:"), 0x0131, nullptr},
};

// Integer decides only whether the two 32-bit halves are read as signed. The numerator comes first
// and the denominator 4 bytes later, so 1 and 200 give "0.005". A zero denominator gives no value.
template <typename Integer>
std::optional<std::string> quotient(const QelExifContext& context, std::string_view value) {
  // Held as a double so that the division below keeps its fraction.
  const double numerator = static_cast<Integer>(qel_exif_get_uint32(context, value));
  const auto denominator = static_cast<Integer>(qel_exif_get_uint32(context, value, 4));
  if (denominator == 0) return std::nullopt;
  return glue::format("%lg", numerator / denominator);
}

std::optional<std::string> value_text(const QelExifContext& context, QelExifType type, guint32 count,
                                      std::string_view value) {
  // Text ends at its first NUL, or with the value if there is none. Its count is a length, so this
  // comes before the check for a single value.
  if (type == QEL_EXIF_ASCII) return std::string(value.substr(0, value.find('\0')));
  if (count != 1) return std::nullopt;
  switch (type) {
    case QEL_EXIF_BYTE: return std::to_string(static_cast<guint8>(value[0]));
    case QEL_EXIF_SBYTE: return std::to_string(static_cast<gint8>(value[0]));
    case QEL_EXIF_SHORT: return std::to_string(qel_exif_get_uint16(context, value));
    case QEL_EXIF_SSHORT: return std::to_string(static_cast<gint16>(qel_exif_get_uint16(context, value)));
    case QEL_EXIF_LONG: return std::to_string(qel_exif_get_uint32(context, value));
    case QEL_EXIF_SLONG: return std::to_string(static_cast<gint32>(qel_exif_get_uint32(context, value)));
    case QEL_EXIF_RATIONAL: return quotient<guint32>(context, value);
    case QEL_EXIF_SRATIONAL: return quotient<gint32>(context, value);
    default: return std::nullopt;
  }
}

// Bit 0 says whether the flash fired, bits 3 and 4 hold the mode, bit 5 means no flash and bit 6
// red eye reduction. For example, 0x59 has bits 0, 3, 4 and 6 set: mode 3 and fired, so "Flash
// fired automatically, Red eye reduction".
std::string describe_flash(long bits) {
  enum Mode { kUnstated, kCompulsory, kSuppressed, kAutomatic };
  const bool fired = bits & 0x01;
  const auto mode = static_cast<Mode>((bits >> 3) & 3);
  const bool has_no_flash = bits & 0x20;

  std::string text = fired ? _("Flash fired") : _("Flash didn't fire");
  // Tested before the suppressed mode, which would otherwise report a camera without a flash as
  // "Flash disabled".
  if (has_no_flash && !fired && (mode == kUnstated || mode == kSuppressed))
    text = _("No flash on camera");
  else if (mode == kSuppressed)
    text = _("Flash disabled");
  else if (mode == kCompulsory)
    text = _("Compulsory flash firing");
  else if (mode == kAutomatic)
    text = fired ? _("Flash fired automatically") : _("Flash didn't fire, auto mode");
  return bits & 0x40 ? text + _(", Red eye reduction") : text;
}

std::string apply_format(const KestroAprExifField& field, const std::string& text) {
  const long number = strtol(text.c_str(), nullptr, 10);
  if (field.tag == kFlashTag) return describe_flash(number);
  if (!field.format) return text;

  std::string format = _(field.format);
  // The translated text is split, so a translation must keep the number and order of the choices.
  // A number beyond them is shown as it is: with nine programs, 0 to 8 have names and 9 becomes
  // "9".
  if (const auto choices = glue::split(format, "|"); choices.size() > 1)
    return number >= 0 && number < std::ssize(choices) ? choices[number] : std::to_string(number);
  // Replaced by hand and not by a printf call, so a translation that lacks "%s" does no harm. "50"
  // with "%s mm" becomes "50 mm".
  const size_t place = format.find("%s");
  return place == std::string::npos ? format : format.replace(place, 2, text);
}

}  // namespace

std::span<const KestroAprExifField> kestro_apr_exif_fields() {
  return kFields;
}

std::string kestro_apr_exif_field_describe(const KestroAprExifField& field, const QelExifContext& context,
                                           QelExifType type, guint32 count, std::string_view value) {
  const auto text = value_text(context, type, count, value);
  if (!text) return _("Unknown");
  const bool is_utf8 = g_utf8_validate(text->c_str(), -1, nullptr);
  return apply_format(field, is_utf8 ? *text : glue::take_string(g_filename_display_name(text->c_str())));
}
