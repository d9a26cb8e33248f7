#include "cli/document_content.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "cli/content_threshold.hpp"
#include "cli/core_error.hpp"
#include "cli/print.hpp"
#include "ostrak/base64.hpp"
#include "ostrak/cipher.hpp"
#include "ostrak/decryption.hpp"

namespace veltrane::cli {
namespace {

struct CipherErrorPrefix {
  ostrak::Cipher cipher;
  std::string_view prefix;
};

constexpr std::array kCipherErrorPrefixes{
    CipherErrorPrefix{ostrak::Cipher::AesGcm, "AES-GCM decryption error: "},
    CipherErrorPrefix{ostrak::Cipher::ChaCha20Poly1305, "ChaCha20 decryption error: "},
};

std::string_view error_prefix(ostrak::Cipher cipher) {
  return std::ranges::find(kCipherErrorPrefixes, cipher, &CipherErrorPrefix::cipher)->prefix;
}

// `chunkSize` widened with its sign: a negative size becomes a length beyond any content.
std::uint64_t chunk_length(std::int32_t chunk_size) {
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(chunk_size));
}

std::expected<ostrak::Bytes, CliError> decrypt(const ostrak::OstrakDoc& document,
                                               ostrak::ByteView ciphertext, ostrak::ByteView key) {
  const bool chunked = ciphertext.size() > kChunkingThreshold;
  if (chunked && !document.chunk_tags) {
    return std::unexpected(CliError("Missing chunk_tags for streaming mode"));
  }
  if (chunked && !document.chunk_size) {
    return std::unexpected(CliError("Missing chunk_size for streaming mode"));
  }
  const auto cipher = ostrak::cipher_from_name(document.cipher_algo);
  if (!cipher) return std::unexpected(CliError("Unsupported algorithm: " + document.cipher_algo));

  auto plaintext =
      chunked ? ostrak::decrypt_chunked(*cipher, ciphertext, key, document.key_nonce,
                                        *document.chunk_tags, chunk_length(*document.chunk_size))
              : ostrak::decrypt_one_shot(*cipher, ciphertext, key, document.key_nonce,
                                         document.key_tag);
  if (!plaintext) {
    return std::unexpected(core_error_to_cli_error(error_prefix(*cipher), plaintext.error()));
  }
  return std::move(*plaintext);
}

}  // namespace

std::expected<ostrak::Bytes, CliError> decrypt_document_content(const ostrak::OstrakDoc& document,
                                                                ostrak::ByteView key,
                                                                bool verbose) {
  const auto ciphertext = ostrak::base64_decode(document.content);
  if (!ciphertext) {
    return std::unexpected(
        CliError("Failed to decode encrypted content (Base64)", ciphertext.error()));
  }
  const std::size_t size = ciphertext->size();
  if (verbose) {
    print_line("Decrypting...");
    print_line(fmt::format("  Encrypted size: {} bytes", size));
    print_line(size > kChunkingThreshold ? "  Mode: Streaming (file > 3MB)" : "  Mode: Standard");
  }
  auto plaintext = decrypt(document, *ciphertext, key);
  if (plaintext && verbose) {
    print_line("  Algorithm: " + document.cipher_algo);
    print_line(fmt::format("  Decrypted size: {} bytes", plaintext->size()));
  }
  return plaintext;
}

}  // namespace veltrane::cli
