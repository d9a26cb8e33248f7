// Reading a 4.5 MiB document whose `content` carries nearly all of it: our reader through
// both entries against nlohmann-json parsing the same text into its tree.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "encryptor.hpp"
#include "models/load_limits.hpp"
#include "ostrak/document_reader.hpp"

namespace {

// The largest document that the loader reads whole, padded to exactly that size.
const std::string& large_document() {
  static const std::string text = [] {
    const std::string head =
        R"({"version":"3.1.0","fileName":"report.pdf","cipherAlgo":"AES-GCM_AAD_256",)"
        R"("pbkdf":{"algorithm":"PBKDF2","rounds":1000000},"salt":"WlpaWlpaWlpaWlpaWlpaWg==",)"
        R"("keyNonce":"paWlpaWlpaWlpaWl","keyTag":"AAAAAAAAAAAAAAAAAAAAAA==",)"
        R"("encryptionMode":"PASSWORD","content":")";
    const std::string tail = "\"}";
    const std::size_t room = ostrak::kWholeFileLimit - head.size() - tail.size();
    std::mt19937 random(42);
    ostrak::Bytes ciphertext(room / 4 * 3);
    for (auto& byte : ciphertext) byte = static_cast<std::uint8_t>(random());
    std::string text = head + testkit::base64_encode(ciphertext) + tail;
    text.resize(ostrak::kWholeFileLimit, ' ');
    return text;
  }();
  return text;
}

void BM_ReadDocumentFromText(benchmark::State& state) {
  const std::string& text = large_document();
  for (auto _ : state) {
    auto document = ostrak::read_document_from_text(text);
    if (!document) state.SkipWithError("document refused");
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadDocumentFromText)->Unit(benchmark::kMillisecond);

void BM_ReadDocumentFromBytes(benchmark::State& state) {
  const std::string& text = large_document();
  for (auto _ : state) {
    auto document = ostrak::read_document_from_bytes(ostrak::as_bytes(text));
    if (!document) state.SkipWithError("document refused");
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadDocumentFromBytes)->Unit(benchmark::kMillisecond);

void BM_NlohmannParseTree(benchmark::State& state) {
  const std::string& text = large_document();
  for (auto _ : state) {
    auto tree = nlohmann::json::parse(text, nullptr, false);
    if (tree.is_discarded()) state.SkipWithError("document refused");
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannParseTree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
