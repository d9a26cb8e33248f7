// The desktop's decrypt_file on a 1 GiB streaming document, against the costs that no
// streaming decryption avoids, measured in the same run: copying the file with a plain 1 MiB
// read/write loop and a bare OpenSSL EVP decrypt loop over the same chunks in memory. The
// command's time includes everything the page waits for: loading, the key derivation
// (PBKDF2), and writing the plaintext out of sight and publishing it whole (flushed to disk).
// The command flushes its output to disk before giving it its name, which a plain copy does
// not: a second floor with the copy flushed too shows what that costs. Run with TMPDIR on a
// memory file system to leave the disk out.
// Its peak memory is measured in a process of its own: the resident size that the call adds
// to what the process held just before it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "encryptor.hpp"
#include "gui/commands/decrypt_file.hpp"
#include "streaming_baseline.hpp"

namespace {

namespace fs = std::filesystem;
using benchkit::BaselineCipher;
using benchkit::StreamingDocument;

constexpr std::uint64_t kDocumentSize = std::uint64_t{1} << 30;
constexpr std::string_view kPassword = "correct horse";
constexpr double kMaxRatio = 1.3;
constexpr long kMaxGrowthKib = 16 * 1024;
constexpr std::string_view kPeakMemoryProbe = "--peak-memory-of-one-call";

const testkit::ScratchDir& scratch() {
  static const testkit::ScratchDir dir;
  return dir;
}

fs::path folder_of(const BaselineCipher& cipher) {
  return scratch() / cipher.name;
}

// One document per cipher, each in a folder of its own so that its output is easy to find.
const StreamingDocument& document(const BaselineCipher& cipher) {
  static std::map<const BaselineCipher*, StreamingDocument> cache;
  auto it = cache.find(&cipher);
  if (it == cache.end()) {
    fs::create_directories(folder_of(cipher));
    testkit::DocumentRecipe recipe;
    recipe.cipher = cipher.sealer;
    recipe.layout = testkit::Layout::Streaming;
    recipe.password = kPassword;
    it = cache
             .emplace(&cipher, benchkit::write_streaming_document(folder_of(cipher) / "doc.cry",
                                                                  recipe, kDocumentSize))
             .first;
  }
  return it->second;
}

bool decrypt_and_check(const fs::path& input) {
  const auto result = veltrane::gui::decrypt_file(input.string(), std::string(kPassword), {});
  return result.success && fs::file_size(result.output_path) == kDocumentSize;
}

void BM_DecryptFileCommand(benchmark::State& state, const BaselineCipher& cipher) {
  const StreamingDocument& doc = document(cipher);
  const fs::path output = folder_of(cipher) / "report.pdf";
  for (auto _ : state) {
    if (!decrypt_and_check(doc.path)) state.SkipWithError("decryption failed");
    state.PauseTiming();
    fs::remove(output);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDocumentSize));
}

void BM_CopyFile(benchmark::State& state, const BaselineCipher& cipher) {
  benchkit::benchmark_copy(state, document(cipher), scratch() / "copied.out");
}

void BM_CopyFileFlushed(benchmark::State& state, const BaselineCipher& cipher) {
  benchkit::benchmark_copy(state, document(cipher), scratch() / "copied.out",
                           benchkit::Flush::ToDisk);
}

void BM_EvpDecryptInMemory(benchmark::State& state, const BaselineCipher& cipher) {
  benchkit::benchmark_evp_decryption(state, cipher, document(cipher));
}

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM"), or -1.
long status_kib(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field) && line[field.size()] == ':') {
      return std::stol(line.substr(field.size() + 1));
    }
  }
  return -1;
}

// In the probe process: the growth of the peak resident size over the call, in KiB.
int probe_peak_memory(const char* input) {
  const long idle = status_kib("VmRSS");
  if (!decrypt_and_check(input)) return 1;
  std::printf("%ld\n", status_kib("VmHWM") - idle);
  return 0;
}

// Runs the probe on the document in a fresh process and removes its output.
long peak_growth_kib(const BaselineCipher& cipher) {
  const std::string command = "'" + fs::read_symlink("/proc/self/exe").string() + "' " +
                              std::string(kPeakMemoryProbe) + " '" +
                              document(cipher).path.string() + "'";
  FILE* probe = ::popen(command.c_str(), "r");
  long growth = -1;
  if (probe == nullptr || std::fscanf(probe, "%ld", &growth) != 1) growth = -1;
  if (probe != nullptr) ::pclose(probe);
  fs::remove(folder_of(cipher) / "report.pdf");
  return growth;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && argv[1] == kPeakMemoryProbe) return probe_peak_memory(argv[2]);

  for (const BaselineCipher& cipher : benchkit::kBaselineCiphers) {
    for (const auto& [name, function] :
         {std::pair{"BM_DecryptFileCommand", &BM_DecryptFileCommand},
          std::pair{"BM_CopyFile", &BM_CopyFile},
          std::pair{"BM_CopyFileFlushed", &BM_CopyFileFlushed},
          std::pair{"BM_EvpDecryptInMemory", &BM_EvpDecryptInMemory}}) {
      benchmark::RegisterBenchmark((std::string(name) + "/" + cipher.name).c_str(), function,
                                   cipher)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Iterations(1)
          ->Repetitions(3)
          ->ReportAggregatesOnly(false);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchkit::BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const BaselineCipher& cipher : benchkit::kBaselineCiphers) {
    const auto time = [&](const char* bench) {
      return reporter.best(std::string(bench) + "/" + cipher.name);
    };
    const double command = time("BM_DecryptFileCommand");
    const double floor = time("BM_CopyFile") + time("BM_EvpDecryptInMemory");
    const double flushed_floor = time("BM_CopyFileFlushed") + time("BM_EvpDecryptInMemory");
    if (command > 0 && floor > 0 && flushed_floor > 0) {
      std::printf("%s: decrypt_file / (copy + in-memory decrypt) = %.2f (at most %.2f)\n",
                  cipher.name, command / floor, kMaxRatio);
      std::printf("%s: decrypt_file / (flushed copy + in-memory decrypt) = %.2f\n", cipher.name,
                  command / flushed_floor);
    }
    const long growth = peak_growth_kib(cipher);
    std::printf("%s: peak resident growth of one call = %.1f MiB (at most %ld MiB)\n", cipher.name,
                static_cast<double>(growth) / 1024, kMaxGrowthKib / 1024);
  }
  benchmark::Shutdown();
  return 0;
}
