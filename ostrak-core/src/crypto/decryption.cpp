#include "ostrak/decryption.hpp"

#include <algorithm>
#include <optional>

#include "crypto/aead.hpp"
#include "crypto/output_buffer.hpp"
#include "ostrak/base64.hpp"

namespace ostrak {
namespace {

std::unexpected<OstrakError> fail(ErrorKind kind) {
  return std::unexpected(OstrakError(kind));
}

// A Base64 text that must decode to exactly `size` bytes. Only a text of exactly the Base64
// length of `size` bytes is decoded at all, so an oversized text costs nothing.
std::expected<Bytes, OstrakError> decode_exactly(std::string_view text, std::size_t size) {
  if (text.size() != (size + 2) / 3 * 4) return fail(ErrorKind::Base64Decoding);
  auto decoded = base64_decode(text);
  if (!decoded || decoded->size() != size) return fail(ErrorKind::Base64Decoding);
  return std::move(*decoded);
}

// The checks both schemes make first, in this order: the key's length, then the nonce.
std::expected<Bytes, OstrakError> check_key_and_decode_nonce(ByteView key,
                                                             std::string_view nonce_base64) {
  if (key.size() != crypto::kAeadKeySize) return fail(ErrorKind::KeyDerivation);
  return decode_exactly(nonce_base64, crypto::kAeadNonceSize);
}

// ⌈n / S⌉ without overflow for every S ≥ 1; none for S = 0, which no layout can use.
std::optional<std::uint64_t> chunk_count(std::uint64_t content_size, std::uint64_t chunk_size) {
  if (chunk_size == 0) return std::nullopt;
  return content_size / chunk_size + (content_size % chunk_size != 0 ? 1 : 0);
}

}  // namespace

std::expected<Bytes, OstrakError> decrypt_one_shot(Cipher cipher, ByteView ciphertext, ByteView key,
                                                   std::string_view nonce_base64,
                                                   std::string_view tag_base64) {
  const auto nonce = check_key_and_decode_nonce(key, nonce_base64);
  if (!nonce) return std::unexpected(nonce.error());
  const auto tag = decode_exactly(tag_base64, crypto::kAeadTagSize);
  if (!tag) return std::unexpected(tag.error());

  // The tag is handed to the cipher beside the ciphertext, so no joined copy is made.
  crypto::OutputBuffer output(ciphertext.size());
  crypto::AeadOpener opener(cipher);
  if (!opener.open(key, *nonce, ciphertext, *tag, output.extend(ciphertext.size()))) {
    return fail(ErrorKind::InvalidPassword);
  }
  return std::move(output).take();
}

std::expected<Bytes, OstrakError> decrypt_chunked(Cipher cipher, ByteView content, ByteView key,
                                                  std::string_view nonce_base64,
                                                  std::span<const std::string> tags_base64,
                                                  std::uint64_t chunk_size) {
  const auto nonce = check_key_and_decode_nonce(key, nonce_base64);
  if (!nonce) return std::unexpected(nonce.error());
  const auto chunks = chunk_count(content.size(), chunk_size);
  if (!chunks || *chunks != tags_base64.size()) {
    return fail(ErrorKind::InvalidEncryptedFileFormat);
  }

  // Each chunk is decrypted straight into its place at the end of the output; the content
  // is never copied. On any failure the partial output is dropped with the buffer.
  crypto::OutputBuffer output(content.size());
  crypto::AeadOpener opener(cipher);
  std::size_t offset = 0;
  for (const std::string& tag_base64 : tags_base64) {
    const auto tag = decode_exactly(tag_base64, crypto::kAeadTagSize);
    if (!tag) return std::unexpected(tag.error());
    const std::size_t length =
        static_cast<std::size_t>(std::min<std::uint64_t>(chunk_size, content.size() - offset));
    if (!opener.open(key, *nonce, content.subspan(offset, length), *tag, output.extend(length))) {
      return fail(ErrorKind::InvalidPassword);
    }
    offset += length;
  }
  return std::move(output).take();
}

std::expected<Bytes, OstrakError> decrypt_aes_gcm(ByteView ciphertext, ByteView key,
                                                  std::string_view nonce_base64,
                                                  std::string_view tag_base64) {
  return decrypt_one_shot(Cipher::AesGcm, ciphertext, key, nonce_base64, tag_base64);
}

std::expected<Bytes, OstrakError> decrypt_chacha20_poly1305(ByteView ciphertext, ByteView key,
                                                            std::string_view nonce_base64,
                                                            std::string_view tag_base64) {
  return decrypt_one_shot(Cipher::ChaCha20Poly1305, ciphertext, key, nonce_base64, tag_base64);
}

std::expected<Bytes, OstrakError> decrypt_aes_gcm_chunked(ByteView content, ByteView key,
                                                          std::string_view nonce_base64,
                                                          std::span<const std::string> tags_base64,
                                                          std::uint64_t chunk_size) {
  return decrypt_chunked(Cipher::AesGcm, content, key, nonce_base64, tags_base64, chunk_size);
}

std::expected<Bytes, OstrakError> decrypt_chacha20_poly1305_chunked(
    ByteView content, ByteView key, std::string_view nonce_base64,
    std::span<const std::string> tags_base64, std::uint64_t chunk_size) {
  return decrypt_chunked(Cipher::ChaCha20Poly1305, content, key, nonce_base64, tags_base64,
                         chunk_size);
}

}  // namespace ostrak
