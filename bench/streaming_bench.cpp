// Streaming decryption of a 256 MiB document from a cached file, against the two costs it
// cannot avoid, measured in the same run: copying the file with a plain 1 MiB read/write
// loop, and a bare OpenSSL EVP decrypt loop over the same chunks in memory. The closing
// line gives streaming / (copy + in-memory decrypt) for each cipher.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "encryptor.hpp"
#include "ostrak/streaming.hpp"
#include "streaming_baseline.hpp"

namespace {

using benchkit::BaselineCipher;
using benchkit::StreamingDocument;

constexpr std::uint64_t kDocumentSize = std::uint64_t{256} << 20;

const testkit::ScratchDir& scratch() {
  static const testkit::ScratchDir dir;
  return dir;
}

// One document per cipher, written once.
const StreamingDocument& document(const BaselineCipher& cipher) {
  static std::map<const BaselineCipher*, StreamingDocument> cache;
  auto it = cache.find(&cipher);
  if (it == cache.end()) {
    testkit::DocumentRecipe recipe;
    recipe.cipher = cipher.sealer;
    recipe.layout = testkit::Layout::Streaming;
    recipe.key = testkit::Bytes(32, 0x42);
    it = cache
             .emplace(&cipher,
                      benchkit::write_streaming_document(
                          scratch() / (std::string(cipher.name) + ".cry"), recipe, kDocumentSize))
             .first;
  }
  return it->second;
}

void BM_DecryptStreamingFile(benchmark::State& state, const BaselineCipher& cipher) {
  const StreamingDocument& doc = document(cipher);
  const auto output = scratch() / "streamed.out";
  for (auto _ : state) {
    const auto result = ostrak::decrypt_streaming_file(doc.path, doc.header.document, doc.key,
                                                       output, doc.header.header_end);
    if (!result) state.SkipWithError("decryption failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDocumentSize));
}

void BM_CopyFile(benchmark::State& state, const BaselineCipher& cipher) {
  benchkit::benchmark_copy(state, document(cipher), scratch() / "copied.out");
}

void BM_EvpDecryptInMemory(benchmark::State& state, const BaselineCipher& cipher) {
  benchkit::benchmark_evp_decryption(state, cipher, document(cipher));
}

}  // namespace

int main(int argc, char** argv) {
  for (const BaselineCipher& cipher : benchkit::kBaselineCiphers) {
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
  benchkit::BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const BaselineCipher& cipher : benchkit::kBaselineCiphers) {
    const auto time = [&](const char* bench) {
      return reporter.best(std::string(bench) + "/" + cipher.name);
    };
    const double streaming = time("BM_DecryptStreamingFile");
    const double floor = time("BM_CopyFile") + time("BM_EvpDecryptInMemory");
    if (streaming > 0 && floor > 0) {
      std::printf("%s: streaming / (copy + in-memory decrypt) = %.2f (at most 1.30)\n", cipher.name,
                  streaming / floor);
    }
  }
  benchmark::Shutdown();
  return 0;
}
