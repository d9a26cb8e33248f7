#include "ostrak/key_derivation.hpp"

#include <nettle/pbkdf2.h>

#include <algorithm>
#include <array>

#include "crypto/argon2id.hpp"
#include "crypto/pbkdf2.hpp"
#include "failure.hpp"
#include "ostrak/document.hpp"

namespace ostrak {
namespace {

constexpr unsigned kPbkdf2Iterations = 1'000'000;

constexpr crypto::Argon2Cost kArgon2Cost{.memory_kib = 4096, .passes = 32, .lanes = 2};

// Libraries may reject a null pointer even with a zero length; an empty span may carry one.
const std::uint8_t* non_null(ByteView bytes) {
  static constexpr std::uint8_t kNothing = 0;
  return bytes.empty() ? &kNothing : bytes.data();
}

}  // namespace

namespace crypto {

void pbkdf2_sha256(ByteView password, ByteView salt, unsigned iterations,
                   std::span<std::uint8_t> key) {
  ::pbkdf2_hmac_sha256(password.size(), non_null(password), iterations, salt.size(), non_null(salt),
                       key.size(), key.data());
}

}  // namespace crypto

std::expected<SecretBytes, OstrakError> derive_key_pbkdf2(ByteView password, ByteView salt) {
  // The salt check comes first, before anything is computed.
  if (salt.size() != kSaltSize) return fail(ErrorKind::KeyDerivation);
  SecretBytes key(kKeySize);
  crypto::pbkdf2_sha256(password, salt, kPbkdf2Iterations, key);
  return key;
}

std::expected<SecretBytes, OstrakError> derive_key_argon2(ByteView password, ByteView salt) {
  // The salt check comes first, so the computation's own salt limits are never reached.
  if (salt.size() != kSaltSize) return fail(ErrorKind::KeyDerivation);
  SecretBytes key(kKeySize);
  if (!crypto::argon2id(password, salt, kArgon2Cost, crypto::LaneThreads::OnePerLane, key)) {
    return fail(ErrorKind::KeyDerivation);
  }
  return key;
}

namespace {

using Derivation = std::expected<SecretBytes, OstrakError> (*)(ByteView, ByteView);

struct KdfEntry {
  Kdf kdf;
  std::string_view name;
  Derivation derive;
};

constexpr std::array kKdfs{
    KdfEntry{Kdf::Argon2id, kPbkdfArgon2id, &derive_key_argon2},
    KdfEntry{Kdf::Pbkdf2, kPbkdfPbkdf2, &derive_key_pbkdf2},
};

}  // namespace

std::optional<Kdf> kdf_from_name(std::string_view name) noexcept {
  const auto* found = std::ranges::find(kKdfs, name, &KdfEntry::name);
  if (found == kKdfs.end()) return std::nullopt;
  return found->kdf;
}

std::expected<SecretBytes, OstrakError> derive_key(Kdf kdf, ByteView password, ByteView salt) {
  return std::ranges::find(kKdfs, kdf, &KdfEntry::kdf)->derive(password, salt);
}

}  // namespace ostrak
