// Key derivation against peers in the same run: PBKDF2 against OpenSSL's PKCS5_PBKDF2_HMAC,
// and Argon2id with its two lanes on two threads against the same derivation on one thread.
#include <argon2.h>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <stdexcept>

#include "ostrak/key_derivation.hpp"

namespace {

using ostrak::Bytes;

const std::string_view kPassword = "correct horse battery staple";
const Bytes kSalt(ostrak::kSaltSize, 0x5A);

void pbkdf2_ours(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(ostrak::derive_key_pbkdf2(ostrak::as_bytes(kPassword), kSalt));
  }
}

void pbkdf2_openssl(benchmark::State& state) {
  Bytes key(ostrak::kKeySize);
  for (auto _ : state) {
    if (PKCS5_PBKDF2_HMAC(kPassword.data(), static_cast<int>(kPassword.size()), kSalt.data(),
                          static_cast<int>(kSalt.size()), 1'000'000, EVP_sha256(),
                          static_cast<int>(key.size()), key.data()) != 1) {
      state.SkipWithError("PKCS5_PBKDF2_HMAC failed");
    }
    benchmark::DoNotOptimize(key.data());
  }
}

void argon2id_ours(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(ostrak::derive_key_argon2(ostrak::as_bytes(kPassword), kSalt));
  }
}

// The same parameters (4,096 KiB, 32 passes, 2 lanes), with both lanes on one thread.
void argon2id_one_thread(benchmark::State& state) {
  Bytes key(ostrak::kKeySize);
  Bytes password(kPassword.begin(), kPassword.end());
  Bytes salt = kSalt;
  for (auto _ : state) {
    argon2_context context{};
    context.out = key.data();
    context.outlen = static_cast<std::uint32_t>(key.size());
    context.pwd = password.data();
    context.pwdlen = static_cast<std::uint32_t>(password.size());
    context.salt = salt.data();
    context.saltlen = static_cast<std::uint32_t>(salt.size());
    context.t_cost = 32;
    context.m_cost = 4096;
    context.lanes = 2;
    context.threads = 1;
    context.version = ARGON2_VERSION_13;
    if (argon2_ctx(&context, Argon2_id) != ARGON2_OK) state.SkipWithError("argon2_ctx failed");
    benchmark::DoNotOptimize(key.data());
  }
}

// Wall-clock time throughout: the two-thread run's CPU time would hide its parallelism.
BENCHMARK(pbkdf2_ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(pbkdf2_openssl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(argon2id_ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(argon2id_one_thread)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
