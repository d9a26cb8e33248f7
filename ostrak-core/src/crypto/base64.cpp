#include "ostrak/base64.hpp"

#include <array>

namespace ostrak {
namespace {

constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> make_decode_table() {
  std::array<std::uint8_t, 256> table{};
  table.fill(kInvalid);
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<std::uint8_t>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return table;
}

constexpr auto kDecode = make_decode_table();

// For text whose length is a non-zero multiple of four.
std::size_t padding_of(std::string_view text) noexcept {
  if (text.back() != '=') return 0;
  return text[text.size() - 2] == '=' ? 2 : 1;
}

}  // namespace

std::expected<Bytes, Base64Error> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::unexpected(Base64Error::InvalidLength);
  if (text.empty()) return Bytes{};
  const std::size_t padding = padding_of(text);
  Bytes out(text.size() / 4 * 3 - padding);
  const auto* in = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t full_quads = text.size() / 4 - (padding != 0 ? 1 : 0);

  std::uint8_t* dst = out.data();
  for (std::size_t q = 0; q < full_quads; ++q, in += 4, dst += 3) {
    const std::uint32_t a = kDecode[in[0]], b = kDecode[in[1]], c = kDecode[in[2]],
                        d = kDecode[in[3]];
    if (((a | b | c | d) & 0xC0) != 0) {  // an invalid symbol has the top bits set
      return std::unexpected(Base64Error::InvalidCharacter);
    }
    const std::uint32_t bits = a << 18 | b << 12 | c << 6 | d;
    dst[0] = static_cast<std::uint8_t>(bits >> 16);
    dst[1] = static_cast<std::uint8_t>(bits >> 8);
    dst[2] = static_cast<std::uint8_t>(bits);
  }
  if (padding == 0) return out;

  // The last quad: two or three symbols, then the padding.
  const std::uint32_t a = kDecode[in[0]], b = kDecode[in[1]];
  const std::uint32_t c = padding == 1 ? kDecode[in[2]] : 0;
  if (a == kInvalid || b == kInvalid || c == kInvalid) {
    return std::unexpected(Base64Error::InvalidCharacter);
  }
  const std::uint32_t bits = a << 18 | b << 12 | c << 6;
  const std::uint32_t stray = padding == 2 ? (bits & 0xFFFF) : (bits & 0xFF);
  if (stray != 0) return std::unexpected(Base64Error::NonZeroTrailingBits);
  dst[0] = static_cast<std::uint8_t>(bits >> 16);
  if (padding == 1) dst[1] = static_cast<std::uint8_t>(bits >> 8);
  return out;
}

}  // namespace ostrak
