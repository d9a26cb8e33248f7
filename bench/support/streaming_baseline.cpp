#include "streaming_baseline.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "ostrak/base64.hpp"

namespace benchkit {

namespace fs = std::filesystem;
using testkit::Bytes;

constexpr std::size_t kChunkSize = testkit::kStreamingChunkSize;

StreamingDocument write_streaming_document(const fs::path& path,
                                           const testkit::DocumentRecipe& recipe,
                                           std::uint64_t size) {
  StreamingDocument doc;
  doc.path = path;
  doc.size = size;
  doc.key =
      recipe.key ? *recipe.key : testkit::derive_key(recipe.kdf, recipe.password, recipe.salt);
  testkit::write_streaming_document(path, recipe, size, testkit::pattern_fill);
  doc.header = testkit::read_streaming_header(path, size);
  doc.body.resize(size);
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(doc.header.header_end));
  in.read(reinterpret_cast<char*>(doc.body.data()), static_cast<std::streamsize>(size));
  return doc;
}

bool copy_file(const fs::path& input, const fs::path& output, Flush flush) {
  Bytes buffer(kChunkSize);
  const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = in >= 0 && out >= 0;
  for (ssize_t got; ok && (got = ::read(in, buffer.data(), buffer.size())) != 0;) {
    ok = got > 0 && ::write(out, buffer.data(), static_cast<std::size_t>(got)) == got;
  }
  if (ok && flush == Flush::ToDisk) ok = ::fsync(out) == 0;
  ::close(in);
  ::close(out);
  return ok;
}

EvpBodyDecryption::EvpBodyDecryption(const BaselineCipher& cipher,
                                     const StreamingDocument& document)
    : cipher_(cipher),
      document_(document),
      base_nonce_(*ostrak::base64_decode(document.header.document.key_nonce)),
      plaintext_(kChunkSize),
      context_(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free) {
  for (const auto& tag : *document.header.document.chunk_tags) {
    tags_.push_back(*ostrak::base64_decode(tag));
  }
}

bool EvpBodyDecryption::run() {
  EVP_CIPHER_CTX* ctx = context_.get();
  bool ok = ctx != nullptr;
  for (std::size_t i = 0; i < tags_.size(); ++i) {
    const std::size_t offset = i * kChunkSize;
    const auto length =
        static_cast<int>(std::min<std::uint64_t>(kChunkSize, document_.size - offset));
    const Bytes nonce = testkit::streaming_chunk_nonce(base_nonce_, static_cast<std::uint32_t>(i));
    int written = 0;
    ok = ok &&
         EVP_DecryptInit_ex(ctx, cipher_.evp(), nullptr, document_.key.data(), nonce.data()) == 1 &&
         EVP_DecryptUpdate(ctx, plaintext_.data(), &written, document_.body.data() + offset,
                           length) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_TAG, 16, tags_[i].data()) == 1 &&
         EVP_DecryptFinal_ex(ctx, plaintext_.data() + written, &written) == 1;
    benchmark::DoNotOptimize(plaintext_.data());
  }
  return ok;
}

void benchmark_copy(benchmark::State& state, const StreamingDocument& document,
                    const fs::path& copy, Flush flush) {
  for (auto _ : state) {
    if (!copy_file(document.path, copy, flush)) state.SkipWithError("copy failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size));
}

void benchmark_evp_decryption(benchmark::State& state, const BaselineCipher& cipher,
                              const StreamingDocument& document) {
  EvpBodyDecryption decryption(cipher, document);
  for (auto _ : state) {
    if (!decryption.run()) state.SkipWithError("decryption failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size));
}

void BestTimeReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
    auto [it, fresh] = best_.try_emplace(run.run_name.function_name, run.GetAdjustedRealTime());
    if (!fresh) it->second = std::min(it->second, run.GetAdjustedRealTime());
  }
  ConsoleReporter::ReportRuns(runs);
}

double BestTimeReporter::best(std::string_view name) const {
  const auto it = best_.find(name);
  return it == best_.end() ? 0.0 : it->second;
}

}  // namespace benchkit
