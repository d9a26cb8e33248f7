#include "crypto/aead.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <new>

namespace ostrak::crypto {
namespace {

const EVP_CIPHER* evp_cipher(Cipher cipher) {
  return cipher == Cipher::AesGcm ? EVP_aes_256_gcm() : EVP_chacha20_poly1305();
}

}  // namespace

AeadOpener::AeadOpener(Cipher cipher)
    : cipher_(cipher), context_(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free) {
  if (!context_) throw std::bad_alloc();
}

AeadOpener::~AeadOpener() = default;

bool AeadOpener::open(ByteView key, ByteView nonce, ByteView ciphertext, ByteView tag,
                      std::span<std::uint8_t> plaintext) {
  if (key.size() != kAeadKeySize || nonce.size() != kAeadNonceSize || tag.size() != kAeadTagSize ||
      plaintext.size() != ciphertext.size()) {
    return false;
  }
  EVP_CIPHER_CTX* ctx = context_.get();
  if (EVP_DecryptInit_ex(ctx, evp_cipher(cipher_), nullptr, key.data(), nonce.data()) != 1) {
    return false;
  }
  // EVP counts in int: feed very large messages in pieces.
  constexpr std::size_t kMaxStep = std::size_t{1} << 30;
  for (std::size_t done = 0; done < ciphertext.size();) {
    const std::size_t step = std::min(kMaxStep, ciphertext.size() - done);
    // Both ciphers are stream ciphers: every byte taken in comes out at once.
    int written = 0;
    if (EVP_DecryptUpdate(ctx, plaintext.data() + done, &written, ciphertext.data() + done,
                          static_cast<int>(step)) != 1 ||
        static_cast<std::size_t>(written) != step) {
      return false;
    }
    done += step;
  }
  // OpenSSL takes the expected tag through a non-const pointer but only reads it.
  if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_TAG, static_cast<int>(tag.size()),
                          const_cast<std::uint8_t*>(tag.data())) != 1) {
    return false;
  }
  int final_length = 0;
  return EVP_DecryptFinal_ex(ctx, plaintext.data() + plaintext.size(), &final_length) == 1;
}

}  // namespace ostrak::crypto
