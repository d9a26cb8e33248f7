#include "platform/terminal.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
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

// A signal that ends the process while echo is off (Ctrl-C, a hang-up, SIGUSR1, a timer)
// must not leave the terminal silent: its handler puts the saved mode back, then lets the
// signal do its work. That is every signal but those that cannot be caught and those whose
// default is to be ignored or to stop or resume the process.
constexpr std::array kSignalsThatDoNotEnd{SIGKILL,  SIGSTOP, SIGCHLD, SIGCONT, SIGURG,
                                          SIGWINCH, SIGTSTP, SIGTTIN, SIGTTOU};
constexpr int kSignalLimit = NSIG;  // one past the highest signal number, real-time included

bool ends_the_process(int signal_number) {
  return std::ranges::find(kSignalsThatDoNotEnd, signal_number) == kSignalsThatDoNotEnd.end();
}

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
    for (int signal_number = 1; signal_number < kSignalLimit; ++signal_number) {
      if (guarded_[signal_number]) ::sigaction(signal_number, &previous_[signal_number], nullptr);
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
    for (int signal_number = 1; signal_number < kSignalLimit; ++signal_number) {
      if (!ends_the_process(signal_number)) continue;
      // Numbers that the C library keeps for itself refuse a handler; they are left alone.
      if (::sigaction(signal_number, nullptr, &previous_[signal_number]) != 0) continue;
      if (previous_[signal_number].sa_handler == SIG_IGN) continue;
      guarded_[signal_number] = ::sigaction(signal_number, &guard, nullptr) == 0;
    }
  }

  int fd_;
  termios saved_{};
  std::array<struct sigaction, kSignalLimit> previous_{};
  std::array<bool, kSignalLimit> guarded_{};
  bool active_ = false;
};

// A terminal in canonical mode passes on at most 4,095 characters and the line break.
constexpr std::size_t kLongestTerminalLine = 4096;

}  // namespace

std::expected<ostrak::SecretText, std::error_code> read_secret_line(int descriptor) {
  ostrak::SecretText line;
  line.reserve(kLongestTerminalLine);
  for (std::uint8_t byte = 0; byte != '\n';) {
    const auto got = ostrak::detail::posix::read_some(descriptor, std::span(&byte, 1));
    if (!got) return std::unexpected(got.error());
    if (*got == 0) break;
    line.push_back(static_cast<char>(byte));
  }
  return line;
}

std::expected<ostrak::SecretText, std::error_code> read_hidden_terminal_line() {
  auto terminal = FileDescriptor::open("/dev/tty", O_RDWR | O_NOCTTY);
  if (!terminal) return std::unexpected(terminal.error());
  EchoOff echo_off(terminal->native());
  if (auto engaged = echo_off.engage(); !engaged) return std::unexpected(engaged.error());
  return read_secret_line(terminal->native());
}

}  // namespace veltrane::platform
