// Bounds-checked reading of binary data that came from outside.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

namespace glue {

// Offsets and lengths are 64-bit, so sums and products of a file's 32-bit fields cannot wrap.
class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::string_view data, std::endian order = std::endian::big)
      : data_(data), order_(order) {}

  std::string_view data() const { return data_; }
  uint64_t size() const { return data_.size(); }
  std::endian order() const { return order_; }

  bool holds(uint64_t offset, uint64_t length) const { return offset <= size() && length <= size() - offset; }

  std::optional<std::string_view> bytes(uint64_t offset, uint64_t length) const {
    if (!holds(offset, length)) return std::nullopt;
    return data_.substr(offset, length);
  }

  // The text up to the next zero byte, which must lie inside the data.
  std::optional<std::string_view> string(uint64_t offset) const {
    const size_t end = data_.find('\0', offset);
    if (end == std::string_view::npos) return std::nullopt;
    return data_.substr(offset, end - offset);
  }

  std::optional<uint8_t> u8(uint64_t offset) const { return number<uint8_t>(offset); }
  std::optional<uint16_t> u16(uint64_t offset) const { return number<uint16_t>(offset); }
  std::optional<uint32_t> u32(uint64_t offset) const { return number<uint32_t>(offset); }

 private:
  template <typename T>
  std::optional<T> number(uint64_t offset) const {
    if (!holds(offset, sizeof(T))) return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
      const size_t index = order_ == std::endian::big ? i : sizeof(T) - 1 - i;
      value = value << 8 | static_cast<uint8_t>(data_[offset + index]);
    }
    return static_cast<T>(value);
  }

  std::string_view data_;
  std::endian order_ = std::endian::big;
};

}  // namespace glue
