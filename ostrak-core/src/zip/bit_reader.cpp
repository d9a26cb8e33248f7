#include "zip/bit_reader.hpp"

#include <algorithm>

#include "zip/codec.hpp"

namespace ostrak::zip {

std::expected<bool, OstrakError> BitReader::fill(unsigned count) {
  while (available_ < count) {
    const auto in = input_.peek();
    if (!in) return std::unexpected(in.error());
    if (in->empty()) return false;
    const std::size_t take = std::min<std::size_t>(in->size(), (64 - available_) / 8);
    for (std::size_t i = 0; i < take; ++i) {
      bits_ |= std::uint64_t{(*in)[i]} << available_;
      available_ += 8;
    }
    input_.consume(take);
  }
  return true;
}

std::expected<std::uint32_t, OstrakError> BitReader::take(unsigned count) {
  const auto filled = fill(count);
  if (!filled) return std::unexpected(filled.error());
  if (!*filled) return std::unexpected(truncated_data());
  const std::uint32_t value = peek(count);
  drop(count);
  return value;
}

}  // namespace ostrak::zip
