// Key derivation against peers in the same run: PBKDF2 against OpenSSL's PKCS5_PBKDF2_HMAC,
// and Argon2id with its two lanes on two threads against the same derivation on one thread.
#include <argon2.h>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <stdexcept>

#include "crypto/argon2id.hpp"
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

// The same derivation with both lanes taking turns on one thread.
void argon2id_one_thread(benchmark::State& state) {
  Bytes key(ostrak::kKeySize);
  for (auto _ : state) {
    if (!ostrak::crypto::argon2id(ostrak::as_bytes(kPassword), kSalt,
                                  {.memory_kib = 4096, .passes = 32, .lanes = 2},
                                  ostrak::crypto::LaneThreads::One, key)) {
      state.SkipWithError("argon2id failed");
    }
    benchmark::DoNotOptimize(key.data());
  }
}

// For reference: the reference Argon2 library with its own two threads, which it starts
// afresh for every segment.
void argon2id_reference_two_threads(benchmark::State& state) {
  Bytes key(ostrak::kKeySize);
  for (auto _ : state) {
    if (argon2id_hash_raw(32, 4096, 2, kPassword.data(), kPassword.size(), kSalt.data(),
                          kSalt.size(), key.data(), key.size()) != ARGON2_OK) {
      state.SkipWithError("argon2id_hash_raw failed");
    }
    benchmark::DoNotOptimize(key.data());
  }
}

// Wall-clock time throughout: the two-thread run's CPU time would hide its parallelism.
BENCHMARK(pbkdf2_ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(pbkdf2_openssl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(argon2id_ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(argon2id_one_thread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(argon2id_reference_two_threads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
