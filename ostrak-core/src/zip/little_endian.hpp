// Reading the little-endian fields of ZIP records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "ostrak/bytes.hpp"

namespace ostrak::zip {

// Walks a record from its start; every read past the end yields nothing.
class FieldReader {
 public:
  explicit FieldReader(ByteView bytes) noexcept : bytes_(bytes) {}

  std::optional<std::uint16_t> u16() noexcept { return unsigned_field<std::uint16_t>(); }
  std::optional<std::uint32_t> u32() noexcept { return unsigned_field<std::uint32_t>(); }
  std::optional<std::uint64_t> u64() noexcept { return unsigned_field<std::uint64_t>(); }

  std::optional<ByteView> bytes(std::size_t count) noexcept {
    if (count > remaining()) return std::nullopt;
    const ByteView taken = bytes_.subspan(position_, count);
    position_ += count;
    return taken;
  }

  std::size_t remaining() const noexcept { return bytes_.size() - position_; }

 private:
  template <typename Unsigned>
  std::optional<Unsigned> unsigned_field() noexcept {
    if (sizeof(Unsigned) > remaining()) return std::nullopt;
    Unsigned value = 0;
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
      value |= static_cast<Unsigned>(static_cast<Unsigned>(bytes_[position_ + i]) << (8 * i));
    }
    position_ += sizeof(Unsigned);
    return value;
  }

  ByteView bytes_;
  std::size_t position_ = 0;
};

}  // namespace ostrak::zip
