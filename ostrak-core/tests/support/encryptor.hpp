// A small encryptor for the tests: it makes the documents that the product decrypts, along
// paths of its own (OpenSSL's PBKDF2 and AEAD encryption, the reference Argon2).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrak/bytes.hpp"
#include "ostrak/cipher.hpp"

namespace testkit {

using ostrak::Bytes;
using ostrak::ByteView;

using ostrak::Cipher;
using ostrak::cipher_name;
enum class Kdf { Pbkdf2, Argon2id };

std::string_view kdf_name(Kdf kdf);

// PBKDF2-HMAC-SHA-256 (1,000,000 iterations) or Argon2id v1.3 (4,096 KiB, 32 passes,
// 2 lanes), 32 bytes.
Bytes derive_key(Kdf kdf, std::string_view password, ByteView salt);

struct Sealed {
  Bytes ciphertext;
  Bytes tag;  // 16 bytes
};

// AEAD encryption with empty associated data.
Sealed seal(Cipher cipher, ByteView key, ByteView nonce, ByteView plaintext);

std::string base64_encode(ByteView bytes);
Bytes bytes_of(std::string_view text);

// The nonce of streaming chunk i: the base nonce with its last four bytes set to i.
Bytes streaming_chunk_nonce(ByteView base_nonce, std::uint32_t index);

inline constexpr std::size_t kStreamingChunkSize = 1'048'576;

enum class Layout {
  OneShot,    // `content` is one AEAD ciphertext with `keyTag`
  Chunked,    // `content` is chunks of `chunk_size`, one tag each, all under `keyNonce`
  Streaming,  // JSON header, then raw 1 MiB chunks with their own nonces
};

struct DocumentRecipe {
  Cipher cipher = Cipher::AesGcm;
  Kdf kdf = Kdf::Pbkdf2;
  Layout layout = Layout::OneShot;
  std::string password = "correct horse";
  std::string file_name = "report.pdf";
  std::int32_t chunk_size = 1024;  // for Layout::Chunked
  Bytes salt = Bytes(16, 0x5A);
  Bytes nonce = Bytes(12, 0xA5);
  // A key to use instead of deriving one (skips the slow derivation in bulk tests).
  std::optional<Bytes> key;
};

// The complete .cry file for `plaintext`.
std::string make_document(const DocumentRecipe& recipe, ByteView plaintext);

// Writes a streaming .cry of `size` plaintext bytes produced by `fill(offset, out)`, a chunk
// at a time, so that documents larger than memory can be made.
using PlaintextSource = std::function<void(std::uint64_t offset, std::span<std::uint8_t> out)>;
void write_streaming_document(const std::filesystem::path& path, const DocumentRecipe& recipe,
                              std::uint64_t size, const PlaintextSource& fill);

// A repeatable plaintext pattern for large documents.
void pattern_fill(std::uint64_t offset, std::span<std::uint8_t> out);

void write_file(const std::filesystem::path& path, std::string_view contents);
std::string read_file(const std::filesystem::path& path);

// How many threads of this process bear `name` (counting all of them would also count those
// that a sanitizer starts).
std::size_t threads_named(std::string_view name);

// A fresh folder under the system's temporary directory, removed with the object.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace testkit
