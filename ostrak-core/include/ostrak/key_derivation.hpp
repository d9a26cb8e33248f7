// The 32-byte key from a password and a 16-byte salt.
#pragma once

#include <expected>

#include "ostrak/bytes.hpp"
#include "ostrak/error.hpp"
#include "ostrak/secret.hpp"

namespace ostrak {

inline constexpr std::size_t kKeySize = 32;
inline constexpr std::size_t kSaltSize = 16;

// The key is wiped from memory when it is dropped.

// PBKDF2-HMAC-SHA-256, 1,000,000 iterations.
std::expected<SecretBytes, OstrakError> derive_key_pbkdf2(ByteView password, ByteView salt);

// Argon2id v1.3: 4,096 KiB, 32 passes, 2 lanes.
std::expected<SecretBytes, OstrakError> derive_key_argon2(ByteView password, ByteView salt);

}  // namespace ostrak
