// The AEAD ciphers a document can name in `cipherAlgo`, and the one place that turns such a
// name into the cipher. The decryptors that take a `Cipher` are in decryption.hpp (whole
// content in memory) and streaming.hpp (one chunk of a streaming body).
#pragma once

#include <optional>
#include <string_view>

namespace ostrak {

enum class Cipher { AesGcm, ChaCha20Poly1305 };

inline constexpr std::string_view kCipherAesGcm = "AES-GCM_AAD_256";
inline constexpr std::string_view kCipherChaCha20Poly1305 = "CHACHA20-POLY1305";

// Compared byte for byte: a name in another case, or with spaces around it, names no cipher.
std::optional<Cipher> cipher_from_name(std::string_view name) noexcept;

std::string_view cipher_name(Cipher cipher) noexcept;

}  // namespace ostrak
