// Least-significant-bit-first reading of a Deflate64 stream.
#pragma once

#include <cstdint>
#include <expected>

#include "zip/byte_input.hpp"

namespace ostrak::zip {

class BitReader {
 public:
  explicit BitReader(ByteInput& input) noexcept : input_(input) {}

  // Makes at least `count` (at most 32) bits available. False when the data ends first;
  // the bits that did arrive stay available.
  std::expected<bool, OstrakError> fill(unsigned count);

  // Fills, then takes `count` (at most 32) bits; a stream that ends first is truncated.
  std::expected<std::uint32_t, OstrakError> take(unsigned count);

  std::uint32_t peek(unsigned count) const noexcept {
    return static_cast<std::uint32_t>(bits_ & ((std::uint64_t{1} << count) - 1));
  }
  void drop(unsigned count) noexcept {
    bits_ >>= count;
    available_ -= count;
  }
  unsigned available() const noexcept { return available_; }
  void align_to_byte() noexcept { drop(available_ % 8); }

 private:
  ByteInput& input_;
  std::uint64_t bits_ = 0;
  unsigned available_ = 0;
};

}  // namespace ostrak::zip
