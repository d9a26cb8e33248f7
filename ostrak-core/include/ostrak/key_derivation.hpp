// The 32-byte key from a password and a 16-byte salt.
#pragma once

#include <expected>
#include <optional>
#include <string_view>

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

// The key derivations a document can name in `pbkdf.algorithm` (kPbkdfPbkdf2, kPbkdfArgon2id).
enum class Kdf { Argon2id, Pbkdf2 };

// The one place that turns such a name into the derivation. Compared byte for byte: a name in
// another case, or with spaces around it, names none.
std::optional<Kdf> kdf_from_name(std::string_view name) noexcept;

// The key with the derivation `kdf`: derive_key_argon2 or derive_key_pbkdf2.
std::expected<SecretBytes, OstrakError> derive_key(Kdf kdf, ByteView password, ByteView salt);

}  // namespace ostrak
