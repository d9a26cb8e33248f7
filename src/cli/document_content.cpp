#include "cli/document_content.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "cli/content_threshold.hpp"
#include "cli/core_error.hpp"
#include "cli/print.hpp"
#include "ostrak/base64.hpp"
#include "ostrak/decryption.hpp"

namespace veltrane::cli {
namespace {

using Decryption = std::expected<ostrak::Bytes, ostrak::OstrakError>;
using OneShot = Decryption (*)(ostrak::ByteView, ostrak::ByteView, std::string_view,
                               std::string_view);
using Chunked = Decryption (*)(ostrak::ByteView, ostrak::ByteView, std::string_view,
                               std::span<const std::string>, std::uint64_t);

struct CipherChoice {
  std::string_view name;  // compared exactly
  OneShot one_shot;
  Chunked chunked;
  std::string_view error_prefix;
};

constexpr std::array kCipherChoices{
    CipherChoice{ostrak::kCipherAesGcm, &ostrak::decrypt_aes_gcm, &ostrak::decrypt_aes_gcm_chunked,
                 "AES-GCM decryption error: "},
    CipherChoice{ostrak::kCipherChaCha20Poly1305, &ostrak::decrypt_chacha20_poly1305,
                 &ostrak::decrypt_chacha20_poly1305_chunked, "ChaCha20 decryption error: "},
};

std::expected<const CipherChoice*, CliError> choose_cipher(const std::string& name) {
  const auto* choice = std::ranges::find(kCipherChoices, name, &CipherChoice::name);
  if (choice == kCipherChoices.end()) {
    return std::unexpected(CliError("Unsupported algorithm: " + name));
  }
  return choice;
}

// `chunkSize` widened with its sign: a negative size becomes a length beyond any content.
std::uint64_t chunk_length(std::int32_t chunk_size) {
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(chunk_size));
}

Decryption decrypt_in_chunks(const CipherChoice& cipher, const ostrak::OstrakDoc& document,
                             ostrak::ByteView ciphertext, ostrak::ByteView key) {
  return cipher.chunked(ciphertext, key, document.key_nonce, *document.chunk_tags,
                        chunk_length(*document.chunk_size));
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
  const auto cipher = choose_cipher(document.cipher_algo);
  if (!cipher) return std::unexpected(cipher.error());

  auto plaintext = chunked
                       ? decrypt_in_chunks(**cipher, document, ciphertext, key)
                       : (*cipher)->one_shot(ciphertext, key, document.key_nonce, document.key_tag);
  if (!plaintext) {
    return std::unexpected(core_error_to_cli_error((*cipher)->error_prefix, plaintext.error()));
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
