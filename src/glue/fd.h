// A descriptor that closes itself.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

namespace glue {

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.release()) {}

  // Leaves errno alone, so that an error path can still report what went wrong before.
  ~Fd() {
    const int saved = errno;
    (void)close();
    errno = saved;
  }

  Fd& operator=(Fd other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  [[nodiscard]] int release() { return std::exchange(fd_, -1); }

  // Call this after writing: some file systems report a full disk only now. Sets errno on failure.
  [[nodiscard]] bool close() { return fd_ < 0 || ::close(release()) == 0; }

  // Writes everything, across interruptions and short writes. Sets errno on failure.
  [[nodiscard]] bool write_all(std::string_view data) const {
    while (!data.empty()) {
      const ssize_t written = ::write(fd_, data.data(), data.size());
      if (written < 0 && errno != EINTR) return false;
      if (written > 0) data.remove_prefix(written);
    }
    return true;
  }

  // One read that an interruption does not fail.
  [[nodiscard]] ssize_t read(void* buffer, size_t size) const {
    return TEMP_FAILURE_RETRY(::read(fd_, buffer, size));
  }

 private:
  int fd_ = -1;
};

}  // namespace glue
