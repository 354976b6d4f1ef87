// MD5 digests of strings, as thumbnail file names use them; safe on any thread.
#pragma once

#include <glib-object.h>

#include <array>
#include <optional>
#include <string>

struct QelMd5Digest {
  std::array<guint8, 16> bytes{};

  bool operator==(const QelMd5Digest&) const = default;
};
#define QEL_TYPE_MD5_DIGEST (qel_md5_digest_get_type())
GType qel_md5_digest_get_type();

std::optional<QelMd5Digest> qel_str_get_md5_digest(const char* contents);

// The text form is 32 lower-case hexadecimal digits.
std::string qel_str_get_md5_str(const char* contents);
std::string qel_md5_digest_to_str(const QelMd5Digest* digest);
std::optional<QelMd5Digest> qel_md5_str_to_digest(const char* str_digest);
