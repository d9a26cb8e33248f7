#include "ostrak/key_derivation.hpp"

#include <argon2.h>
#include <nettle/pbkdf2.h>

#include "crypto/pbkdf2.hpp"

namespace ostrak {
namespace {

constexpr unsigned kPbkdf2Iterations = 1'000'000;

constexpr std::uint32_t kArgon2MemoryKib = 4096;
constexpr std::uint32_t kArgon2Passes = 32;
constexpr std::uint32_t kArgon2Lanes = 2;

std::unexpected<OstrakError> failure() {
  return std::unexpected(OstrakError(ErrorKind::KeyDerivation));
}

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

std::expected<Bytes, OstrakError> derive_key_pbkdf2(ByteView password, ByteView salt) {
  if (salt.size() != kSaltSize) return failure();  // before anything is computed
  Bytes key(kKeySize);
  crypto::pbkdf2_sha256(password, salt, kPbkdf2Iterations, key);
  return key;
}

std::expected<Bytes, OstrakError> derive_key_argon2(ByteView password, ByteView salt) {
  // The salt check comes first, so the library's own salt limits are never reached.
  if (salt.size() != kSaltSize || password.size() > ARGON2_MAX_PWD_LENGTH) return failure();
  Bytes key(kKeySize);
  argon2_context context{};
  context.out = key.data();
  context.outlen = static_cast<std::uint32_t>(key.size());
  // The library reads the password and salt only; it wipes nothing without the flags.
  context.pwd = const_cast<std::uint8_t*>(non_null(password));
  context.pwdlen = static_cast<std::uint32_t>(password.size());
  context.salt = const_cast<std::uint8_t*>(salt.data());
  context.saltlen = static_cast<std::uint32_t>(salt.size());
  context.t_cost = kArgon2Passes;
  context.m_cost = kArgon2MemoryKib;
  context.lanes = kArgon2Lanes;
  context.threads = kArgon2Lanes;  // one thread per lane
  context.version = ARGON2_VERSION_13;
  context.flags = ARGON2_DEFAULT_FLAGS;
  if (argon2_ctx(&context, Argon2_id) != ARGON2_OK) return failure();
  return key;
}

}  // namespace ostrak
