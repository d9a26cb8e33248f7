// The whole program on a .zip against the system's own tools on the same bytes: `info` of an
// archive with a Deflate entry against `unzip -p` on the same archive, and of one with a
// Zstandard entry against `zstd -d` on the same frame. `info` extracts the entry into the
// temporary folder, which is pointed into the benchmark's folder, and the peer's standard
// output goes to a file in that same folder: both sides write a file on the same file system,
// neither flushes it, and both pay for process start alike. The entry is a document whose
// JSON head is followed by text-like records, which `info` never reads.
//
// Both sides run under this binary started as `--peak REPORT PROGRAM ARGS...`, which waits
// for the program and writes its peak resident memory in KiB to REPORT (a spawned child's
// figure also counts the memory of whoever spawned it, so that is this small wrapper, never
// the benchmark holding its payloads).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../ostrak-core/tests/zip_archive_builder.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr std::size_t kMiB = 1'048'576;

// A document's JSON head, then text-like records: compressible about threefold, like a
// typical document.
std::string make_payload(std::size_t size) {
  testkit::DocumentRecipe recipe{.layout = testkit::Layout::Streaming,
                                 .key = testkit::Bytes(32, 0x11)};
  std::string payload = testkit::make_document(recipe, testkit::bytes_of("head"));
  payload.reserve(size + 64);
  std::uint32_t state = 1;
  char line[64];
  for (std::uint32_t i = 0; payload.size() < size; ++i) {
    state = state * 1103515245u + 12345u;
    const int length = std::snprintf(line, sizeof line, "record %09u value %u flag %c\n", i,
                                     state >> 8, 'A' + (state >> 27));
    payload.append(line, static_cast<std::size_t>(length));
  }
  payload.resize(size);
  return payload;
}

struct Files {
  fs::path deflate_zip;
  fs::path zstd_zip;
  fs::path zstd_frame;
};

const fs::path& workspace() {
  static const testkit::ScratchDir scratch;
  return scratch.path();
}

const Files& files_for(std::size_t size) {
  static std::map<std::size_t, Files> made;
  auto [it, fresh] = made.try_emplace(size);
  if (!fresh) return it->second;
  const fs::path folder = workspace() / std::to_string(size);
  fs::create_directories(folder);
  const std::string payload = make_payload(size);
  testkit::write_file(folder / "payload", payload);
  ziptest::run_or_die("zstd -q -3 -f -o '" + (folder / "payload.zst").string() + "' '" +
                      (folder / "payload").string() + "'");
  fs::remove(folder / "payload");

  ziptest::RawEntry deflated = ziptest::deflated_entry("doc.cry", payload);
  testkit::write_file(folder / "deflate.zip", ziptest::build_zip({deflated}));
  ziptest::RawEntry zstd{.name = "doc.cry",
                         .data = testkit::read_file(folder / "payload.zst"),
                         .method = 93,
                         .crc32 = deflated.crc32,
                         .uncompressed_size = payload.size()};
  testkit::write_file(folder / "zstd.zip", ziptest::build_zip({zstd}));
  it->second = {folder / "deflate.zip", folder / "zstd.zip", folder / "payload.zst"};
  return it->second;
}

// Runs `argv` with standard output going to `output`, and times it.
double run(const std::vector<std::string>& argv, const fs::path& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + argv[0]);
  }
  int status = 0;
  waitpid(child, &status, 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(argv.at(3) + " failed");
  }
  return seconds;
}

std::string self_path() {
  return fs::read_symlink("/proc/self/exe").string();
}

// `argv` under the peak-memory wrapper, which reports into `report`.
std::vector<std::string> measured(const fs::path& report, std::vector<std::string> argv) {
  argv.insert(argv.begin(), {self_path(), "--peak", report.string()});
  return argv;
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

// The program's `info` against a peer command, alternating within each iteration and taking
// turns at going first, so neither always meets the page cache the other left behind. Both
// write into the same folder; its clean-up is outside the timed parts. The ratio is the median
// of the per-iteration ratios, so a load that changes during the run moves both sides of a
// ratio alike.
void compare(benchmark::State& state, const fs::path& archive,
             const std::vector<std::string>& peer) {
  const fs::path temp = workspace() / "tmp";
  setenv("TMPDIR", temp.c_str(), 1);
  const fs::path report = workspace() / "peak.txt";
  const fs::path peer_report = workspace() / "peer_peak.txt";
  const auto run_ours = [&] {
    return run(measured(report, {VELTRANE_PROGRAM, "info", archive.string()}),
               workspace() / "info.out");
  };
  const auto run_peer = [&] { return run(measured(peer_report, peer), temp / "peer.out"); };
  std::vector<double> ours_s, peer_s, ratios;
  long peak_kib = 0;
  long peer_peak_kib = 0;
  bool ours_first = true;
  for (auto _ : state) {
    fs::create_directories(temp);
    double ours = 0;
    double theirs = 0;
    if (ours_first) {
      ours = run_ours();
      theirs = run_peer();
    } else {
      theirs = run_peer();
      ours = run_ours();
    }
    ours_first = !ours_first;
    fs::remove_all(temp);
    state.SetIterationTime(ours);
    ours_s.push_back(ours);
    peer_s.push_back(theirs);
    ratios.push_back(ours / theirs);
    peak_kib = std::max(peak_kib, std::stol(testkit::read_file(report)));
    peer_peak_kib = std::max(peer_peak_kib, std::stol(testkit::read_file(peer_report)));
  }
  state.counters["ours_s"] = median(ours_s);
  state.counters["peer_s"] = median(peer_s);
  state.counters["ratio"] = median(ratios);
  state.counters["peak_rss_MiB"] = static_cast<double>(peak_kib) / 1024.0;
  state.counters["peer_peak_rss_MiB"] = static_cast<double>(peer_peak_kib) / 1024.0;
}

void BM_DeflateAgainstUnzip(benchmark::State& state) {
  const Files& files = files_for(static_cast<std::size_t>(state.range(0)) * kMiB);
  compare(state, files.deflate_zip, {"unzip", "-p", files.deflate_zip.string()});
}

void BM_ZstandardAgainstZstd(benchmark::State& state) {
  const Files& files = files_for(static_cast<std::size_t>(state.range(0)) * kMiB);
  compare(state, files.zstd_zip, {"zstd", "-q", "-d", "-c", files.zstd_frame.string()});
}

BENCHMARK(BM_DeflateAgainstUnzip)->Arg(64)->Arg(256)->Iterations(9)->UseManualTime();
BENCHMARK(BM_ZstandardAgainstZstd)->Arg(64)->Arg(256)->Iterations(9)->UseManualTime();

// Runs the program in argv[3...] with this process's standard streams, writes its peak
// resident memory in KiB to argv[2] and ends with its exit status.
int run_and_report_peak(char** argv) {
  pid_t child = 0;
  if (posix_spawnp(&child, argv[3], nullptr, nullptr, argv + 3, environ) != 0) return 127;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return 127;
  testkit::write_file(argv[2], std::to_string(usage.ru_maxrss));
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--peak") == 0) return run_and_report_peak(argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
