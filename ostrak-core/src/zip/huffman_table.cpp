#include "zip/huffman_table.hpp"

#include <algorithm>
#include <array>

#include "zip/codec.hpp"

namespace ostrak::zip {
namespace {

std::uint32_t reversed(std::uint32_t code, unsigned length) {
  std::uint32_t result = 0;
  for (unsigned i = 0; i < length; ++i, code >>= 1) result = (result << 1) | (code & 1);
  return result;
}

}  // namespace

bool HuffmanTable::build(std::span<const std::uint8_t> lengths) {
  std::array<std::uint32_t, kMaxCodeLength + 1> count{};
  for (const std::uint8_t length : lengths) ++count[length];
  count[0] = 0;

  std::array<std::uint32_t, kMaxCodeLength + 1> next_code{};
  std::int64_t unassigned = 1;
  std::uint32_t code = 0;
  index_bits_ = 0;
  for (unsigned length = 1; length <= kMaxCodeLength; ++length) {
    unassigned = unassigned * 2 - count[length];
    if (unassigned < 0) return false;
    code = (code + count[length - 1]) << 1;
    next_code[length] = code;
    if (count[length] != 0) index_bits_ = length;
  }

  slots_.assign(std::size_t{1} << index_bits_, Slot{});
  for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
    const unsigned length = lengths[symbol];
    if (length == 0) continue;
    const Slot slot{static_cast<std::uint16_t>(symbol), static_cast<std::uint8_t>(length)};
    for (std::size_t index = reversed(next_code[length]++, length); index < slots_.size();
         index += std::size_t{1} << length) {
      slots_[index] = slot;
    }
  }
  return true;
}

std::expected<std::uint16_t, OstrakError> HuffmanTable::decode(BitReader& bits) const {
  const auto filled = bits.fill(index_bits_);
  if (!filled) return std::unexpected(filled.error());
  const Slot slot = slots_[bits.peek(std::min(index_bits_, bits.available()))];
  if (slot.length == 0) return std::unexpected(corrupt_data("Deflate64"));
  if (slot.length > bits.available()) return std::unexpected(truncated_data());
  bits.drop(slot.length);
  return slot.symbol;
}

}  // namespace ostrak::zip
