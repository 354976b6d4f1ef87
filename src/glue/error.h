// Receiving and setting GErrors.
#pragma once

#include <glib.h>

#include <utility>

namespace glue {

// Owns the error of a call: `if (!save(path, error.out())) show(error.message());`
class Error {
 public:
  Error() = default;
  Error(Error&& other) noexcept : error_(std::exchange(other.error_, nullptr)) {}
  ~Error() { clear(); }

  Error& operator=(Error other) noexcept {
    std::swap(error_, other.error_);
    return *this;
  }

  [[nodiscard]] static Error copy(const GError* error);

  // The location to pass to a call. Forgets any earlier error, so it can be used in a retry loop.
  [[nodiscard]] GError** out() {
    clear();
    return &error_;
  }

  void clear() { g_clear_error(&error_); }

  // Moves the error to the caller's location, which may be null.
  void propagate(GError** destination);

  GError* get() const { return error_; }
  GError* operator->() const { return error_; }
  explicit operator bool() const { return error_ != nullptr; }
  const char* message() const { return error_ ? error_->message : ""; }
  bool matches(GQuark domain, int code) const { return g_error_matches(error_, domain, code); }

 private:
  GError* error_ = nullptr;
};

// Sets a G_FILE_ERROR for an errno value, with the system's text as its message.
void set_errno_error(GError** error, int errno_value);

// The same with the message "<formatted text>: <the system's text>".
void set_errno_error(GError** error, int errno_value, const char* format, ...) G_GNUC_PRINTF(3, 4);

}  // namespace glue
