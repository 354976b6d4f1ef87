/*
 * Copies and hands on the GError that an Error owns, and turns errno values into G_FILE_ERROR
 * errors.
 */
#include "glue/error.h"

#include "glue/text.h"

namespace glue {

Error Error::copy(const GError* error) {
  Error copied;
  if (error) copied.error_ = g_error_copy(error);
  return copied;
}

// Emptying error_ during the handover keeps the destructor from freeing it again. GLib frees the
// error if the destination is null.
void Error::propagate(GError** destination) {
  if (error_) g_propagate_error(destination, std::exchange(error_, nullptr));
}

void set_errno_error(GError** error, int errno_value) {
  g_set_error_literal(error, G_FILE_ERROR, g_file_error_from_errno(errno_value), g_strerror(errno_value));
}

void set_errno_error(GError** error, int errno_value, const char* format, ...) {
  if (!error) return;
  va_list arguments;
  va_start(arguments, format);
  const std::string text = vformat(format, arguments);
  va_end(arguments);
  g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(errno_value), "%s: %s", text.c_str(),
              g_strerror(errno_value));
}

}  // namespace glue
