// Decrypting the ciphertext that a document carries in `content`: one-shot, or in chunks
// that share one nonce and have a tag each.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "ostrak/bytes.hpp"
#include "ostrak/cipher.hpp"
#include "ostrak/error.hpp"

namespace ostrak {

// The decryptors below, for a cipher chosen at run time (see cipher_from_name).
std::expected<Bytes, OstrakError> decrypt_one_shot(Cipher cipher, ByteView ciphertext, ByteView key,
                                                   std::string_view nonce_base64,
                                                   std::string_view tag_base64);
std::expected<Bytes, OstrakError> decrypt_chunked(Cipher cipher, ByteView content, ByteView key,
                                                  std::string_view nonce_base64,
                                                  std::span<const std::string> tags_base64,
                                                  std::uint64_t chunk_size);

// KeyDerivation, Base64Decoding or InvalidPassword.
std::expected<Bytes, OstrakError> decrypt_aes_gcm(ByteView ciphertext, ByteView key,
                                                  std::string_view nonce_base64,
                                                  std::string_view tag_base64);
std::expected<Bytes, OstrakError> decrypt_chacha20_poly1305(ByteView ciphertext, ByteView key,
                                                            std::string_view nonce_base64,
                                                            std::string_view tag_base64);

// KeyDerivation, Base64Decoding, InvalidEncryptedFileFormat or InvalidPassword.
std::expected<Bytes, OstrakError> decrypt_aes_gcm_chunked(ByteView content, ByteView key,
                                                          std::string_view nonce_base64,
                                                          std::span<const std::string> tags_base64,
                                                          std::uint64_t chunk_size);
std::expected<Bytes, OstrakError> decrypt_chacha20_poly1305_chunked(
    ByteView content, ByteView key, std::string_view nonce_base64,
    std::span<const std::string> tags_base64, std::uint64_t chunk_size);

}  // namespace ostrak
