// Start-up of the desktop window as the user sees it: from exec until the page's own content
// is on screen, against a bare WebKitGTK window of the same size until its page is. Each round
// starts the three windows below once, in an order that turns from round to round; each figure
// is the median of the per-round ratios.
//
// - ours: the program until the drop zone's Browse button (#4299e1) shows on screen.
// - ratio, against bare: bare_webview, a GTK window with a web view that loads one page from its
//   own scheme and paints as WebKit chooses, until that page (a line of text and a box of the
//   same colour) shows.
// - ratio_to_cpu_painting, against the same bare window painting on the CPU as ours does: what
//   our shell and page add beyond the way of painting.
//
// The screen is read a column at a time through the X server, so it needs a display
// (scripts/bench.sh runs it under Xvfb, with a session bus as a desktop has). The page's update
// check goes to a loopback server of the benchmark. Waiting for each window to go away happens
// between the timed parts. Also reports the embedded page's size as Brotli streams.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gui/shell/page_files.hpp"

namespace {

using Clock = std::chrono::steady_clock;
// Single starts spread by a tenth on a loaded machine; the median of this many holds still.
constexpr std::size_t kRounds = 15;
constexpr auto kTimeout = std::chrono::seconds(60);
constexpr auto kPollInterval = std::chrono::milliseconds(2);
// The colour both windows show once their page is painted, and the column of the screen that
// crosses it in both: the windows are 800 pixels wide and centre it.
constexpr unsigned long kPaintedColour = 0x4299e1;
constexpr int kColumn = 400;

// A loopback server that answers every request with 404, so the page's update check ends.
class UpdateServer {
 public:
  UpdateServer() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(socket_, 8);
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
    url_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/api/versions.php";
    answering_ = std::thread([this] { answer_until_stopped(); });
  }
  ~UpdateServer() {
    stopping_ = true;
    answering_.join();
    ::close(socket_);
  }

  const std::string& url() const { return url_; }

 private:
  void answer_until_stopped() {
    while (!stopping_) {
      pollfd ready{.fd = socket_, .events = POLLIN, .revents = 0};
      if (::poll(&ready, 1, 50) != 1) continue;
      const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
      char request[1024];
      (void)::read(connection, request, sizeof request);
      constexpr std::string_view kAnswer =
          "HTTP/1.1 404 Not Found\r\nAccess-Control-Allow-Origin: *\r\nContent-Length: "
          "0\r\nConnection: close\r\n\r\n";
      (void)::write(connection, kAnswer.data(), kAnswer.size());
      ::close(connection);
    }
  }

  int socket_;
  std::string url_;
  std::atomic<bool> stopping_ = false;
  std::thread answering_;
};

// Whether the painted colour shows anywhere in the screen's column.
bool painted(Display* display) {
  const int screen = DefaultScreen(display);
  const int height = DisplayHeight(display, screen);
  // XDestroyImage is a macro, so the deleter calls it.
  const auto destroy = [](XImage* image) { XDestroyImage(image); };
  const std::unique_ptr<XImage, decltype(destroy)> column(
      XGetImage(display, RootWindow(display, screen), kColumn, 0, 1, height, AllPlanes, ZPixmap),
      destroy);
  if (!column) return false;
  for (int y = 0; y < height; ++y) {
    if ((XGetPixel(column.get(), 0, y) & 0xFFFFFF) == kPaintedColour) return true;
  }
  return false;
}

// Polls the screen until the painted colour shows (or has gone, for `wanted` false) or the
// time-out passes; false after the time-out.
bool wait_until(Display* display, bool wanted) {
  const auto deadline = Clock::now() + kTimeout;
  while (painted(display) != wanted) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

struct Launch {
  std::vector<std::string> argv;
  std::vector<std::pair<std::string, std::string>> env;
};

// Milliseconds from exec until the program's page showed on screen.
std::optional<double> time_to_first_paint(const Launch& launch, Display* display) {
  // The previous window has gone before the clock starts.
  if (!wait_until(display, false)) return std::nullopt;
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
  const bool shown = wait_until(display, true);
  const auto shown_at = Clock::now();
  ::kill(child, SIGTERM);
  ::waitpid(child, nullptr, 0);
  if (!shown) return std::nullopt;
  return std::chrono::duration<double, std::milli>(shown_at - started).count();
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

void BM_WindowStartToFirstPaint(benchmark::State& state) {
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) {
    state.SkipWithError("needs an X display: run under xvfb-run");
    return;
  }
  const UpdateServer server;
  const auto data_home = std::filesystem::temp_directory_path() / "veltrane-startup-bench";
  const Launch ours{{VELTRANE_PROGRAM},
                    {{"DARIDE_UPDATE_URL", server.url()}, {"XDG_DATA_HOME", data_home}}};
  const Launch bare{{VELTRANE_BARE_WEBVIEW}, {{"XDG_DATA_HOME", data_home}}};
  const Launch bare_on_cpu{{VELTRANE_BARE_WEBVIEW, "--paint-on-cpu"},
                           {{"XDG_DATA_HOME", data_home}}};
  enum Window : std::size_t { kOurs, kBare, kBareOnCpu, kWindows };
  const std::array<const Launch*, kWindows> launches{&ours, &bare, &bare_on_cpu};

  std::array<std::vector<double>, kWindows> times_ms;
  std::vector<double> ratios, ratios_to_cpu_painting;
  for (auto _ : state) {
    // A first run of each warms the disk cache and creates the stored-data folders.
    for (const Launch* launch : launches) {
      if (!time_to_first_paint(*launch, display.get())) {
        state.SkipWithError("a window never showed its page");
        return;
      }
    }
    for (std::size_t round = 0; round < kRounds; ++round) {
      std::array<double, kWindows> round_ms{};
      for (std::size_t turn = 0; turn < kWindows; ++turn) {
        const std::size_t which = (round + turn) % kWindows;
        const auto time = time_to_first_paint(*launches[which], display.get());
        if (!time) {
          state.SkipWithError("a window never showed its page");
          return;
        }
        round_ms[which] = *time;
        times_ms[which].push_back(*time);
      }
      ratios.push_back(round_ms[kOurs] / round_ms[kBare]);
      ratios_to_cpu_painting.push_back(round_ms[kOurs] / round_ms[kBareOnCpu]);
    }
  }
  std::filesystem::remove_all(data_home);

  std::size_t brotli_bytes = 0;
  std::size_t page_bytes = 0;
  for (const auto& file : veltrane::gui::shell::embedded_page_files()) {
    brotli_bytes += file.brotli.size();
    page_bytes += file.size;
  }
  state.counters["ours_ms"] = median(times_ms[kOurs]);
  state.counters["bare_ms"] = median(times_ms[kBare]);
  state.counters["bare_on_cpu_ms"] = median(times_ms[kBareOnCpu]);
  state.counters["ratio"] = median(ratios);
  state.counters["ratio_to_cpu_painting"] = median(ratios_to_cpu_painting);
  state.counters["page_brotli_bytes"] = double(brotli_bytes);
  state.counters["page_bytes"] = double(page_bytes);
}
BENCHMARK(BM_WindowStartToFirstPaint)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
