// Strict standard Base64 (RFC 4648 section 4): the standard alphabet, "=" padding to a
// multiple of four characters, and no stray bits in the last character before the padding.
#pragma once

#include <expected>
#include <string_view>

#include "ostrak/bytes.hpp"

namespace ostrak {

enum class Base64Error {
  InvalidLength,     // not a multiple of four characters
  InvalidCharacter,  // outside the alphabet, or "=" anywhere but at the end
  NonZeroTrailingBits,
};

std::expected<Bytes, Base64Error> base64_decode(std::string_view text);

}  // namespace ostrak
