// The desktop's decrypt_file on a 1 GiB streaming document against the floor of work that no
// streaming decryption avoids, measured in alternating rounds: each round times the command
// and both floors once, and the figures are the medians of the per-round ratios, so a load
// that changes during the run moves both sides of a ratio alike.
//
// - command: everything the page waits for: loading, the key derivation (PBKDF2), decrypting
//   and writing the plaintext out of sight, flushing it to disk and giving it its name.
// - floor: a plain 1 MiB read/write copy of the document + a bare OpenSSL EVP decryption of
//   its chunks in memory + one key derivation (the same PBKDF2 call the command makes).
// - flushed floor: the same with the copy flushed to disk (fsync) before it is closed.
//
// It measures the disk: TMPDIR must lie on the file system whose speed is to be measured
// (scripts/bench.sh points it into the build folder). Removing each output and syncing the
// file system happen between the timed parts, never inside them.
// Its peak memory is measured in a process of its own: the resident size that the call adds
// to what the process held just before it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "encryptor.hpp"
#include "gui/commands/decrypt_file.hpp"
#include "ostrak/key_derivation.hpp"
#include "streaming_baseline.hpp"

namespace {

namespace fs = std::filesystem;
using benchkit::BaselineCipher;
using benchkit::StreamingDocument;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kDocumentSize = std::uint64_t{1} << 30;
constexpr std::string_view kPassword = "correct horse";
constexpr int kRounds = 7;
constexpr double kMaxFlushedRatio = 1.15;
constexpr double kMaxRatio = 1.5;
constexpr long kMaxGrowthKib = 16 * 1024;
constexpr std::string_view kPeakMemoryProbe = "--peak-memory-of-one-call";

const testkit::ScratchDir& scratch() {
  static const testkit::ScratchDir dir;
  return dir;
}

testkit::DocumentRecipe recipe_for(const BaselineCipher& cipher) {
  testkit::DocumentRecipe recipe;
  recipe.cipher = cipher.sealer;
  recipe.layout = testkit::Layout::Streaming;
  recipe.password = kPassword;
  return recipe;
}

bool decrypt_and_check(const fs::path& input) {
  const auto result = veltrane::gui::decrypt_file(input.string(), std::string(kPassword), {});
  return result.success && fs::file_size(result.output_path) == kDocumentSize;
}

// Removes `path` and waits until the file system has nothing of it left to write, so that no
// timed part pays for what an earlier one left behind.
void clean_up(const fs::path& path) {
  fs::remove(path);
  const int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::syncfs(folder);
    ::close(folder);
  }
}

// Seconds that `work` took; NaN when it failed.
double seconds_of(const std::function<bool()>& work) {
  const auto start = Clock::now();
  const bool done = work();
  const std::chrono::duration<double> took = Clock::now() - start;
  return done ? took.count() : std::nan("");
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

void BM_DecryptFileAgainstFloor(benchmark::State& state, const BaselineCipher& cipher) {
  const fs::path folder = scratch() / cipher.name;
  fs::create_directories(folder);
  const testkit::DocumentRecipe recipe = recipe_for(cipher);
  const StreamingDocument doc =
      benchkit::write_streaming_document(folder / "doc.cry", recipe, kDocumentSize);
  const fs::path output = folder / recipe.file_name;
  const fs::path copy = folder / "copied.out";
  benchkit::EvpBodyDecryption decryption(cipher, doc);
  clean_up(copy);

  const auto time_command = [&] {
    const double took = seconds_of([&] { return decrypt_and_check(doc.path); });
    clean_up(output);
    return took;
  };
  const auto time_copy = [&](benchkit::Flush flush) {
    const double took = seconds_of([&] { return benchkit::copy_file(doc.path, copy, flush); });
    clean_up(copy);
    return took;
  };
  const auto time_floors = [&] {
    const double copied = time_copy(benchkit::Flush::No);
    const double flushed = time_copy(benchkit::Flush::ToDisk);
    const double decrypted = seconds_of([&] { return decryption.run(); });
    const double derived = seconds_of([&] {
      return ostrak::derive_key_pbkdf2(ostrak::as_bytes(recipe.password), recipe.salt).has_value();
    });
    return std::pair{copied + decrypted + derived, flushed + decrypted + derived};
  };

  std::vector<double> command_s, floor_s, flushed_floor_s, ratios, flushed_ratios;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      // Which side goes first changes from round to round.
      double command = 0;
      std::pair<double, double> floors;
      if (round % 2 == 0) {
        command = time_command();
        floors = time_floors();
      } else {
        floors = time_floors();
        command = time_command();
      }
      const auto [floor, flushed_floor] = floors;
      if (std::isnan(command) || std::isnan(floor) || std::isnan(flushed_floor)) {
        state.SkipWithError("a round failed");
        return;
      }
      command_s.push_back(command);
      floor_s.push_back(floor);
      flushed_floor_s.push_back(flushed_floor);
      ratios.push_back(command / floor);
      flushed_ratios.push_back(command / flushed_floor);
    }
  }
  fs::remove(doc.path);

  state.counters["command_s"] = median(command_s);
  state.counters["floor_s"] = median(floor_s);
  state.counters["flushed_floor_s"] = median(flushed_floor_s);
  state.counters["ratio"] = median(ratios);
  state.counters["flushed_ratio"] = median(flushed_ratios);
  std::printf("%s: decrypt_file / floor, median of %zu rounds = %.2f (at most %.2f)\n", cipher.name,
              ratios.size(), median(ratios), kMaxRatio);
  std::printf("%s: decrypt_file / flushed floor, median of %zu rounds = %.2f (at most %.2f)\n",
              cipher.name, flushed_ratios.size(), median(flushed_ratios), kMaxFlushedRatio);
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

// Runs the probe on a fresh document in a fresh process and removes what it made.
void BM_PeakMemoryOfOneCall(benchmark::State& state, const BaselineCipher& cipher) {
  const fs::path folder = scratch() / (std::string(cipher.name) + "-memory");
  fs::create_directories(folder);
  const fs::path document = folder / "doc.cry";
  testkit::write_streaming_document(document, recipe_for(cipher), kDocumentSize,
                                    testkit::pattern_fill);
  long growth = -1;
  for (auto _ : state) {
    const std::string command = "'" + fs::read_symlink("/proc/self/exe").string() + "' " +
                                std::string(kPeakMemoryProbe) + " '" + document.string() + "'";
    FILE* probe = ::popen(command.c_str(), "r");
    if (probe == nullptr || std::fscanf(probe, "%ld", &growth) != 1) growth = -1;
    if (probe != nullptr) ::pclose(probe);
  }
  fs::remove_all(folder);
  if (growth < 0) {
    state.SkipWithError("the probe failed");
    return;
  }
  state.counters["growth_MiB"] = static_cast<double>(growth) / 1024;
  std::printf("%s: peak resident growth of one call = %.1f MiB (at most %ld MiB)\n", cipher.name,
              static_cast<double>(growth) / 1024, kMaxGrowthKib / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && argv[1] == kPeakMemoryProbe) return probe_peak_memory(argv[2]);

  for (const BaselineCipher& cipher : benchkit::kBaselineCiphers) {
    benchmark::RegisterBenchmark((std::string("BM_DecryptFileAgainstFloor/") + cipher.name).c_str(),
                                 BM_DecryptFileAgainstFloor, cipher)
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark((std::string("BM_PeakMemoryOfOneCall/") + cipher.name).c_str(),
                                 BM_PeakMemoryOfOneCall, cipher)
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
