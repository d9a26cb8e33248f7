#include "platform/terminal.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <span>

#include "ostrak/detail/file_descriptor.hpp"
#include "ostrak/detail/posix.hpp"

namespace veltrane::platform {
namespace {

using ostrak::detail::FileDescriptor;
using ostrak::detail::posix::last_error;

// A signal that ends the process while echo is off (Ctrl-C, a hang-up) must not leave the
// terminal silent: its handler puts the saved mode back, then lets the signal do its work.
constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
volatile std::sig_atomic_t restore_fd = -1;
termios restore_mode{};

extern "C" void restore_then_end(int signal_number) {
  if (restore_fd >= 0) ::tcsetattr(restore_fd, TCSANOW, &restore_mode);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// Echo off for as long as the object lives; the saved mode is put back on every path.
class EchoOff {
 public:
  explicit EchoOff(int fd) : fd_(fd) {}
  ~EchoOff() {
    if (!active_) return;
    ::tcsetattr(fd_, TCSANOW, &saved_);
    restore_fd = -1;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

  std::expected<void, std::error_code> engage() {
    if (::tcgetattr(fd_, &saved_) != 0) return std::unexpected(last_error());
    restore_mode = saved_;
    restore_fd = fd_;
    guard_ending_signals();
    active_ = true;
    termios hidden = saved_;
    // ECHONL too: the caller writes the line break itself, since Enter is not shown.
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    hidden.c_lflag |= ICANON;
    if (::tcsetattr(fd_, TCSANOW, &hidden) != 0) return std::unexpected(last_error());
    return {};
  }

 private:
  // Signals that the process ignores stay ignored.
  void guard_ending_signals() {
    struct sigaction guard {};
    guard.sa_handler = restore_then_end;
    sigemptyset(&guard.sa_mask);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      ::sigaction(kEndingSignals[i], nullptr, &previous_[i]);
      if (previous_[i].sa_handler != SIG_IGN) ::sigaction(kEndingSignals[i], &guard, nullptr);
    }
  }

  int fd_;
  termios saved_{};
  std::array<struct sigaction, kEndingSignals.size()> previous_{};
  bool active_ = false;
};

// One byte at a time, so that nothing after the line break is taken from the terminal.
std::expected<std::string, std::error_code> read_line(FileDescriptor& terminal) {
  std::string line;
  for (std::uint8_t byte = 0; byte != '\n';) {
    const auto got = terminal.read(std::span(&byte, 1));
    if (!got) return std::unexpected(got.error());
    if (*got == 0) break;
    line.push_back(static_cast<char>(byte));
  }
  return line;
}

}  // namespace

std::expected<std::string, std::error_code> read_hidden_terminal_line() {
  auto terminal = FileDescriptor::open("/dev/tty", O_RDWR | O_NOCTTY);
  if (!terminal) return std::unexpected(terminal.error());
  EchoOff echo_off(terminal->native());
  if (auto engaged = echo_off.engage(); !engaged) return std::unexpected(engaged.error());
  return read_line(*terminal);
}

}  // namespace veltrane::platform
