// Streaming decryption of a 256 MiB document from a cached file, against the two costs it
// cannot avoid, measured in the same run: copying the file with a plain 1 MiB read/write
// loop, and a bare OpenSSL EVP decrypt loop over the same chunks in memory. The closing
// line gives streaming / (copy + in-memory decrypt) for each cipher.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "encryptor.hpp"
#include "ostrak/base64.hpp"
#include "ostrak/streaming.hpp"
#include "streaming_header.hpp"

namespace {

using ostrak::Bytes;

constexpr std::uint64_t kDocumentSize = std::uint64_t{256} << 20;
constexpr std::size_t kChunkSize = ostrak::kStreamingChunkSize;

struct Cipher {
  const char* name;
  testkit::Cipher sealer;
  const EVP_CIPHER* (*evp)();
};

const Cipher kCiphers[] = {
    {"aes-gcm", testkit::Cipher::AesGcm, EVP_aes_256_gcm},
    {"chacha20-poly1305", testkit::Cipher::ChaCha20Poly1305, EVP_chacha20_poly1305},
};

// One document per cipher in a scratch folder, written once (and so left in the page cache),
// with its body also held in memory for the EVP loop.
struct Document {
  std::filesystem::path path;
  testkit::StreamingHeader header;
  Bytes body;
  Bytes key = Bytes(32, 0x42);
};

const testkit::ScratchDir& scratch() {
  static const testkit::ScratchDir dir;
  return dir;
}

const Document& document(const Cipher& cipher) {
  static std::map<const Cipher*, Document> cache;
  auto [it, fresh] = cache.try_emplace(&cipher);
  Document& doc = it->second;
  if (fresh) {
    doc.path = scratch() / (std::string(cipher.name) + ".cry");
    testkit::DocumentRecipe recipe;
    recipe.cipher = cipher.sealer;
    recipe.layout = testkit::Layout::Streaming;
    recipe.key = doc.key;
    testkit::write_streaming_document(doc.path, recipe, kDocumentSize, testkit::pattern_fill);
    doc.header = testkit::read_streaming_header(doc.path, kDocumentSize);
    doc.body.resize(kDocumentSize);
    std::ifstream in(doc.path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(doc.header.header_end));
    in.read(reinterpret_cast<char*>(doc.body.data()), static_cast<std::streamsize>(kDocumentSize));
  }
  return doc;
}

void BM_DecryptStreamingFile(benchmark::State& state, const Cipher& cipher) {
  const Document& doc = document(cipher);
  const auto output = scratch() / "streamed.out";
  for (auto _ : state) {
    const auto result = ostrak::decrypt_streaming_file(doc.path, doc.header.document, doc.key,
                                                       output, doc.header.header_end);
    if (!result) state.SkipWithError("decryption failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDocumentSize));
}

void BM_CopyFile(benchmark::State& state, const Cipher& cipher) {
  const Document& doc = document(cipher);
  const auto output = scratch() / "copied.out";
  Bytes buffer(kChunkSize);
  for (auto _ : state) {
    const int in = ::open(doc.path.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = in >= 0 && out >= 0;
    for (ssize_t got; ok && (got = ::read(in, buffer.data(), buffer.size())) != 0;) {
      ok = got > 0 && ::write(out, buffer.data(), static_cast<std::size_t>(got)) == got;
    }
    ::close(in);
    ::close(out);
    if (!ok) state.SkipWithError("copy failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDocumentSize));
}

void BM_EvpDecryptInMemory(benchmark::State& state, const Cipher& cipher) {
  const Document& doc = document(cipher);
  const auto& tags = *doc.header.document.chunk_tags;
  const Bytes base_nonce = *ostrak::base64_decode(doc.header.document.key_nonce);
  std::vector<Bytes> decoded_tags;
  for (const auto& tag : tags) decoded_tags.push_back(*ostrak::base64_decode(tag));
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      EVP_CIPHER_CTX_free);
  Bytes plaintext(kChunkSize);
  for (auto _ : state) {
    bool ok = true;
    for (std::size_t i = 0; i < decoded_tags.size(); ++i) {
      const std::size_t offset = i * kChunkSize;
      const auto length =
          static_cast<int>(std::min<std::uint64_t>(kChunkSize, kDocumentSize - offset));
      const Bytes nonce = testkit::streaming_chunk_nonce(base_nonce, static_cast<std::uint32_t>(i));
      int written = 0;
      ok =
          ok &&
          EVP_DecryptInit_ex(ctx.get(), cipher.evp(), nullptr, doc.key.data(), nonce.data()) == 1 &&
          EVP_DecryptUpdate(ctx.get(), plaintext.data(), &written, doc.body.data() + offset,
                            length) == 1 &&
          EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, 16,
                              const_cast<std::uint8_t*>(decoded_tags[i].data())) == 1 &&
          EVP_DecryptFinal_ex(ctx.get(), plaintext.data() + written, &written) == 1;
      benchmark::DoNotOptimize(plaintext.data());
    }
    if (!ok) state.SkipWithError("decryption failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDocumentSize));
}

// Keeps the best real time of each benchmark so that the closing lines can compare them.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      auto [it, fresh] = best_.try_emplace(run.run_name.str(), run.GetAdjustedRealTime());
      if (!fresh) it->second = std::min(it->second, run.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void print_ratios() const {
    for (const Cipher& cipher : kCiphers) {
      const auto time = [&](const char* bench) {
        const auto it = best_.find(std::string(bench) + "/" + cipher.name + "/real_time");
        return it == best_.end() ? 0.0 : it->second;
      };
      const double streaming = time("BM_DecryptStreamingFile");
      const double floor = time("BM_CopyFile") + time("BM_EvpDecryptInMemory");
      if (streaming > 0 && floor > 0) {
        std::printf("%s: streaming / (copy + in-memory decrypt) = %.2f (at most 1.30)\n",
                    cipher.name, streaming / floor);
      }
    }
  }

 private:
  std::map<std::string, double> best_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const Cipher& cipher : kCiphers) {
    for (const auto& [name, function] :
         {std::pair{"BM_DecryptStreamingFile", &BM_DecryptStreamingFile},
          std::pair{"BM_CopyFile", &BM_CopyFile},
          std::pair{"BM_EvpDecryptInMemory", &BM_EvpDecryptInMemory}}) {
      benchmark::RegisterBenchmark((std::string(name) + "/" + cipher.name).c_str(), function,
                                   cipher)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}
