// What decrypting a streaming document cannot avoid, as a baseline for the benchmarks that
// decrypt one: copying the file with a plain 1 MiB read/write loop, and a bare OpenSSL EVP
// decrypt loop over the same chunks in memory.
#pragma once

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "encryptor.hpp"
#include "streaming_header.hpp"

namespace benchkit {

struct BaselineCipher {
  const char* name;
  testkit::Cipher sealer;
  const EVP_CIPHER* (*evp)();
};

inline constexpr BaselineCipher kBaselineCiphers[] = {
    {"aes-gcm", testkit::Cipher::AesGcm, EVP_aes_256_gcm},
    {"chacha20-poly1305", testkit::Cipher::ChaCha20Poly1305, EVP_chacha20_poly1305},
};

// A streaming document of `size` plaintext bytes, written once (and so left in the page
// cache), with its header read back and its body also held in memory for the EVP loop.
struct StreamingDocument {
  std::filesystem::path path;
  std::uint64_t size = 0;
  testkit::StreamingHeader header;
  testkit::Bytes body;
  testkit::Bytes key;
};

StreamingDocument write_streaming_document(const std::filesystem::path& path,
                                           const testkit::DocumentRecipe& recipe,
                                           std::uint64_t size);

// Copies `input` to `output` with a plain 1 MiB read/write loop, then flushes the copy to disk
// when `flush` says so; false if anything failed.
enum class Flush { No, ToDisk };
bool copy_file(const std::filesystem::path& input, const std::filesystem::path& output,
               Flush flush = Flush::No);

// Decrypts every chunk of the document's body in memory with bare EVP calls; false unless
// every chunk authenticated.
class EvpBodyDecryption {
 public:
  EvpBodyDecryption(const BaselineCipher& cipher, const StreamingDocument& document);
  bool run();

 private:
  const BaselineCipher& cipher_;
  const StreamingDocument& document_;
  testkit::Bytes base_nonce_;
  std::vector<testkit::Bytes> tags_;
  testkit::Bytes plaintext_;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context_;
};

// The two baselines as benchmark bodies over `document`: the copy goes to `copy`.
void benchmark_copy(benchmark::State& state, const StreamingDocument& document,
                    const std::filesystem::path& copy, Flush flush = Flush::No);
void benchmark_evp_decryption(benchmark::State& state, const BaselineCipher& cipher,
                              const StreamingDocument& document);

// Keeps the best real time of each benchmark run, so that closing lines can compare them.
class BestTimeReporter : public benchmark::ConsoleReporter {
 public:
  BestTimeReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override;
  // The best real time of the benchmark registered as `name` over all its runs and
  // repetitions, or 0 when it did not run.
  double best(std::string_view name) const;

 private:
  std::map<std::string, double, std::less<>> best_;
};

}  // namespace benchkit
