// Canonical Huffman codes of a Deflate64 block, decoded through one lookup table.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "zip/bit_reader.hpp"

namespace ostrak::zip {

class HuffmanTable {
 public:
  static constexpr unsigned kMaxCodeLength = 15;

  // Assigns the canonical codes for `lengths` (one per symbol, 0 = unused). False when the
  // lengths over-subscribe the code; an incomplete code is allowed and its gaps are errors.
  bool build(std::span<const std::uint8_t> lengths);

  // The next symbol from `bits`.
  std::expected<std::uint16_t, OstrakError> decode(BitReader& bits) const;

 private:
  struct Slot {
    std::uint16_t symbol = 0;
    std::uint8_t length = 0;  // 0: no code leads here
  };

  std::vector<Slot> slots_;
  unsigned index_bits_ = 0;
};

}  // namespace ostrak::zip
