#include "qel/qel-md5.h"

#include <cstring>

#include "glue/text.h"
#include "glue/type.h"

GType qel_md5_digest_get_type() {
  static const GType type = glue::register_boxed<QelMd5Digest>("QelMd5Digest");
  return type;
}

std::optional<QelMd5Digest> qel_str_get_md5_digest(const char* contents) {
  g_return_val_if_fail(contents != NULL, std::nullopt);
  return qel_md5_str_to_digest(qel_str_get_md5_str(contents).c_str());
}

std::string qel_str_get_md5_str(const char* contents) {
  g_return_val_if_fail(contents != NULL, std::string());
  return glue::take_string(g_compute_checksum_for_string(G_CHECKSUM_MD5, contents, -1));
}

std::string qel_md5_digest_to_str(const QelMd5Digest* digest) {
  g_return_val_if_fail(digest != NULL, std::string());
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text;
  for (const guint8 byte : digest->bytes) text += {kDigits[byte >> 4], kDigits[byte & 15]};
  return text;
}

std::optional<QelMd5Digest> qel_md5_str_to_digest(const char* str_digest) {
  g_return_val_if_fail(str_digest != NULL, std::nullopt);
  g_return_val_if_fail(strlen(str_digest) == 32, std::nullopt);
  QelMd5Digest digest;
  for (guint8& byte : digest.bytes) {
    const int high = g_ascii_xdigit_value(*str_digest++);
    const int low = g_ascii_xdigit_value(*str_digest++);
    if (high < 0 || low < 0) return std::nullopt;
    byte = static_cast<guint8>(high << 4 | low);
  }
  return digest;
}
