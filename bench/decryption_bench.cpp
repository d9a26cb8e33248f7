// One-shot and chunked in-memory decryption against a bare OpenSSL EVP decrypt loop over the
// same ciphertext, for both ciphers at 3 MiB and 64 MiB.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "encryptor.hpp"
#include "ostrak/decryption.hpp"

namespace {

using ostrak::Bytes;

constexpr std::size_t kMiB = 1'048'576;
constexpr std::size_t kChunkSize = kMiB;

const Bytes kKey(32, 0x11);
const Bytes kNonce(12, 0xA5);

struct Cipher {
  const char* name;
  testkit::Cipher sealer;
  const EVP_CIPHER* (*evp)();
  decltype(&ostrak::decrypt_aes_gcm) one_shot;
  decltype(&ostrak::decrypt_aes_gcm_chunked) chunked;
};

const Cipher kCiphers[] = {
    {"aes-gcm", testkit::Cipher::AesGcm, EVP_aes_256_gcm, ostrak::decrypt_aes_gcm,
     ostrak::decrypt_aes_gcm_chunked},
    {"chacha20-poly1305", testkit::Cipher::ChaCha20Poly1305, EVP_chacha20_poly1305,
     ostrak::decrypt_chacha20_poly1305, ostrak::decrypt_chacha20_poly1305_chunked},
};

// The same plaintext sealed whole and in chunks, made once per cipher and size.
struct Sealed {
  testkit::Sealed whole;
  Bytes chunked_content;
  std::vector<std::string> chunk_tags;
};

const Sealed& sealed(const Cipher& cipher, std::size_t size) {
  static std::map<std::pair<const Cipher*, std::size_t>, Sealed> cache;
  auto [it, fresh] = cache.try_emplace({&cipher, size});
  if (fresh) {
    Bytes plaintext(size);
    testkit::pattern_fill(0, plaintext);
    it->second.whole = testkit::seal(cipher.sealer, kKey, kNonce, plaintext);
    for (std::size_t offset = 0; offset < size; offset += kChunkSize) {
      const auto chunk = testkit::seal(
          cipher.sealer, kKey, kNonce,
          ostrak::ByteView(plaintext).subspan(offset, std::min(kChunkSize, size - offset)));
      it->second.chunked_content.insert(it->second.chunked_content.end(), chunk.ciphertext.begin(),
                                        chunk.ciphertext.end());
      it->second.chunk_tags.push_back(testkit::base64_encode(chunk.tag));
    }
  }
  return it->second;
}

void one_shot(benchmark::State& state, const Cipher& cipher, std::size_t size) {
  const Sealed& s = sealed(cipher, size);
  const std::string nonce = testkit::base64_encode(kNonce);
  const std::string tag = testkit::base64_encode(s.whole.tag);
  for (auto _ : state) {
    auto plaintext = cipher.one_shot(s.whole.ciphertext, kKey, nonce, tag);
    if (!plaintext) state.SkipWithError("decryption failed");
    benchmark::DoNotOptimize(plaintext);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void chunked(benchmark::State& state, const Cipher& cipher, std::size_t size) {
  const Sealed& s = sealed(cipher, size);
  const std::string nonce = testkit::base64_encode(kNonce);
  for (auto _ : state) {
    auto plaintext = cipher.chunked(s.chunked_content, kKey, nonce, s.chunk_tags, kChunkSize);
    if (!plaintext) state.SkipWithError("decryption failed");
    benchmark::DoNotOptimize(plaintext);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// The bare EVP decrypt of the whole ciphertext into `plaintext`.
bool evp_decrypt(EVP_CIPHER_CTX* ctx, const Cipher& cipher, const testkit::Sealed& sealed,
                 Bytes& plaintext) {
  Bytes tag = sealed.tag;
  int written = 0, final_length = 0;
  return EVP_DecryptInit_ex(ctx, cipher.evp(), nullptr, kKey.data(), kNonce.data()) == 1 &&
         EVP_DecryptUpdate(ctx, plaintext.data(), &written, sealed.ciphertext.data(),
                           static_cast<int>(sealed.ciphertext.size())) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_TAG, 16, tag.data()) == 1 &&
         EVP_DecryptFinal_ex(ctx, plaintext.data() + written, &final_length) == 1;
}

// The peer: one EVP context decrypting into a buffer that is allocated and first written
// once, outside the timed loop, so that it pays neither for fresh memory nor for Base64.
// With `fresh_output` it allocates a new plaintext buffer every time, as any decryption that
// returns its plaintext must.
void bare_evp(benchmark::State& state, const Cipher& cipher, std::size_t size, bool fresh_output) {
  const Sealed& s = sealed(cipher, size);
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      EVP_CIPHER_CTX_free);
  Bytes reused(size);
  for (auto _ : state) {
    Bytes fresh(fresh_output ? size : 0);
    Bytes& plaintext = fresh_output ? fresh : reused;
    if (!evp_decrypt(ctx.get(), cipher, s.whole, plaintext)) {
      state.SkipWithError("EVP decryption failed");
    }
    benchmark::DoNotOptimize(plaintext.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void bare_evp_reused_output(benchmark::State& state, const Cipher& cipher, std::size_t size) {
  bare_evp(state, cipher, size, false);
}

void bare_evp_fresh_output(benchmark::State& state, const Cipher& cipher, std::size_t size) {
  bare_evp(state, cipher, size, true);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::pair<const char*, void (*)(benchmark::State&, const Cipher&, std::size_t)> kinds[] = {
      {"bare_evp", bare_evp_reused_output},
      {"bare_evp_fresh_output", bare_evp_fresh_output},
      {"one_shot", one_shot},
      {"chunked_1MiB", chunked},
  };
  for (const Cipher& cipher : kCiphers) {
    for (const std::size_t mib : {3, 64}) {
      for (const auto& [kind, run] : kinds) {
        const std::string name =
            std::string(cipher.name) + "/" + std::to_string(mib) + "MiB/" + kind;
        benchmark::RegisterBenchmark(name.c_str(), run, cipher, mib * kMiB)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
