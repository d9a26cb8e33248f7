// Decrypting a streaming document: a JSON header, then raw 1 MiB chunks, each with a nonce
// of its own.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>

#include "ostrak/bytes.hpp"
#include "ostrak/cipher.hpp"
#include "ostrak/document.hpp"
#include "ostrak/error.hpp"
#include "ostrak/pending_file.hpp"

namespace ostrak {

inline constexpr std::size_t kStreamingChunkSize = 1'048'576;

// The base nonce with its last four bytes replaced by the big-endian chunk index.
Bytes chunk_nonce(ByteView base_nonce, std::uint32_t index);

// KeyDerivation, InvalidNonce or DecryptContent.
std::expected<Bytes, OstrakError> decrypt_chunk(Cipher cipher, ByteView chunk, ByteView key,
                                                ByteView nonce, ByteView tag);
std::expected<Bytes, OstrakError> decrypt_chunk_aes_gcm(ByteView chunk, ByteView key,
                                                        ByteView nonce, ByteView tag);
std::expected<Bytes, OstrakError> decrypt_chunk_chacha20_poly1305(ByteView chunk, ByteView key,
                                                                  ByteView nonce, ByteView tag);

// Decrypts the body that starts at `header_end` in `input` into `output`, chunk by chunk.
std::expected<void, OstrakError> decrypt_streaming_file(const std::filesystem::path& input,
                                                        const OstrakDoc& document, ByteView key,
                                                        const std::filesystem::path& output,
                                                        std::uint64_t header_end);

// The same run into a file that is still pending: the plaintext goes through the same 8 KiB
// buffer to `output`, which the caller publishes on success or drops on failure.
std::expected<void, OstrakError> decrypt_streaming_file(const std::filesystem::path& input,
                                                        const OstrakDoc& document, ByteView key,
                                                        PendingFile& output,
                                                        std::uint64_t header_end);

}  // namespace ostrak
