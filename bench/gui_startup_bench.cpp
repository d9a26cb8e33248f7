// Start-up of the desktop window: from exec until the page's first script runs, against a
// bare WebKitGTK window of the same size loading an empty page from the same kind of scheme.
// Both scripts announce themselves with a request to a loopback server of the benchmark: the
// application's page asks it for updates (DARIDE_UPDATE_URL) when it mounts, after one call
// to the shell, so our figure includes that call. Needs a display (scripts/bench.sh runs it
// under Xvfb). Also reports the embedded page's size as Brotli streams.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gui/shell/page_files.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 7;
constexpr int kTimeoutMs = 60'000;

// A loopback listener that waits for the first request.
class Announcements {
 public:
  Announcements() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(socket_, 8);
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
    url_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/api/versions.php";
  }
  ~Announcements() { ::close(socket_); }

  const std::string& url() const { return url_; }

  // When the first request arrived, or nothing after the time-out.
  std::optional<Clock::time_point> wait_for_request() const {
    pollfd ready{.fd = socket_, .events = POLLIN, .revents = 0};
    if (::poll(&ready, 1, kTimeoutMs) != 1) return std::nullopt;
    const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
    const auto arrived = Clock::now();
    char request[1024];
    (void)::read(connection, request, sizeof request);
    constexpr std::string_view kAnswer =
        "HTTP/1.1 404 Not Found\r\nAccess-Control-Allow-Origin: *\r\nContent-Length: "
        "0\r\nConnection: close\r\n\r\n";
    (void)::write(connection, kAnswer.data(), kAnswer.size());
    ::close(connection);
    return arrived;
  }

 private:
  int socket_;
  std::string url_;
};

struct Launch {
  std::vector<std::string> argv;
  std::vector<std::pair<std::string, std::string>> env;
};

// Milliseconds from exec until the program's page made its request.
std::optional<double> time_to_first_script(const Launch& launch, const Announcements& server) {
  const auto started = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    for (const auto& [name, value] : launch.env) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (const auto& word : launch.argv) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  const auto arrived = server.wait_for_request();
  ::kill(child, SIGTERM);
  ::waitpid(child, nullptr, 0);
  if (!arrived) return std::nullopt;
  return std::chrono::duration<double, std::milli>(*arrived - started).count();
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

void BM_WindowStartToFirstScript(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("needs a display: run under xvfb-run");
    return;
  }
  const Announcements server;
  const auto data_home = std::filesystem::temp_directory_path() / "veltrane-startup-bench";
  const Launch ours{{VELTRANE_PROGRAM},
                    {{"DARIDE_UPDATE_URL", server.url()}, {"XDG_DATA_HOME", data_home}}};
  const Launch bare{{VELTRANE_BARE_WEBVIEW, server.url()}, {{"XDG_DATA_HOME", data_home}}};

  std::vector<double> ours_ms;
  std::vector<double> bare_ms;
  for (auto _ : state) {
    // A first run of each warms the disk cache and creates the stored-data folders.
    if (!time_to_first_script(ours, server) || !time_to_first_script(bare, server)) {
      state.SkipWithError("a window never ran its page's script");
      return;
    }
    for (int round = 0; round < kRounds; ++round) {
      const auto our_time = time_to_first_script(ours, server);
      const auto bare_time = time_to_first_script(bare, server);
      if (!our_time || !bare_time) {
        state.SkipWithError("a window never ran its page's script");
        return;
      }
      ours_ms.push_back(*our_time);
      bare_ms.push_back(*bare_time);
    }
  }
  std::filesystem::remove_all(data_home);

  std::size_t brotli_bytes = 0;
  std::size_t page_bytes = 0;
  for (const auto& file : veltrane::gui::shell::embedded_page_files()) {
    brotli_bytes += file.brotli.size();
    page_bytes += file.size;
  }
  state.counters["ours_ms"] = median(ours_ms);
  state.counters["bare_ms"] = median(bare_ms);
  state.counters["ratio"] = median(ours_ms) / median(bare_ms);
  state.counters["page_brotli_bytes"] = double(brotli_bytes);
  state.counters["page_bytes"] = double(page_bytes);
}
BENCHMARK(BM_WindowStartToFirstScript)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
