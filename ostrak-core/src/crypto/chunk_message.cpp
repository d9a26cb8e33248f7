#include "crypto/chunk_message.hpp"

#include "failure.hpp"

namespace ostrak::crypto {

std::expected<ByteView, OstrakError> open_chunk_message(AeadOpener& opener, ByteView key,
                                                        ByteView nonce,
                                                        std::span<std::uint8_t> message) {
  if (key.size() != kAeadKeySize) return fail(ErrorKind::KeyDerivation);
  if (nonce.size() != kAeadNonceSize) return fail(ErrorKind::InvalidNonce);
  if (message.size() < kAeadTagSize) return fail(ErrorKind::DecryptContent);
  const auto body = message.first(message.size() - kAeadTagSize);
  if (!opener.open(key, nonce, body, message.last(kAeadTagSize), body)) {
    return fail(ErrorKind::DecryptContent);
  }
  return body;
}

}  // namespace ostrak::crypto
