// Opening AEAD messages (AES-256-GCM, ChaCha20-Poly1305) with empty associated data.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "ostrak/bytes.hpp"
#include "ostrak/cipher.hpp"

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace ostrak::crypto {

inline constexpr std::size_t kAeadKeySize = 32;
inline constexpr std::size_t kAeadNonceSize = 12;
inline constexpr std::size_t kAeadTagSize = 16;

// One cipher context, reused for every message opened with it.
class AeadOpener {
 public:
  explicit AeadOpener(Cipher cipher);
  ~AeadOpener();
  AeadOpener(const AeadOpener&) = delete;
  AeadOpener& operator=(const AeadOpener&) = delete;

  // Decrypts `ciphertext` into `plaintext` (same length; they may be the same buffer) and
  // checks the 16-byte `tag`. Key and nonce must have the sizes above. False when the
  // message does not authenticate or the cipher fails; `plaintext` is then garbage.
  bool open(ByteView key, ByteView nonce, ByteView ciphertext, ByteView tag,
            std::span<std::uint8_t> plaintext);

 private:
  Cipher cipher_;
  std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> context_;
};

}  // namespace ostrak::crypto
