// Opening one streaming chunk: the chunk's ciphertext followed by its tag, as one message.
#pragma once

#include <cstdint>
#include <expected>
#include <span>

#include "crypto/aead.hpp"
#include "ostrak/bytes.hpp"
#include "ostrak/error.hpp"

namespace ostrak::crypto {

// Opens `message` in place: its last 16 bytes are the tag, the bytes before them the
// ciphertext. A tag that was not 16 bytes long thus moves the split and fails
// authentication like any damaged chunk. Returns the plaintext at the front of `message`.
// KeyDerivation, InvalidNonce or DecryptContent, checked in that order.
std::expected<ByteView, OstrakError> open_chunk_message(AeadOpener& opener, ByteView key,
                                                        ByteView nonce,
                                                        std::span<std::uint8_t> message);

}  // namespace ostrak::crypto
