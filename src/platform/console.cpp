#include "platform/console.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace veltrane::platform {
namespace {

std::expected<void, std::error_code> write_all(int fd, std::string_view text) noexcept {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return std::unexpected(std::error_code(errno, std::system_category()));
    if (written == 0) return std::unexpected(std::make_error_code(std::errc::io_error));
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

void protect_standard_streams() noexcept {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      const int null_fd = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (null_fd >= 0 && null_fd != fd) {
        ::dup2(null_fd, fd);
        ::close(null_fd);
      }
    }
  }
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

void write_stdout(std::string_view text) noexcept {
  (void)write_stdout_checked(text);
}

void write_stderr(std::string_view text) noexcept {
  std::fflush(stderr);
  (void)write_all(STDERR_FILENO, text);
}

std::expected<void, std::error_code> write_stdout_checked(std::string_view text) noexcept {
  std::fflush(stdout);
  return write_all(STDOUT_FILENO, text);
}

bool stdout_is_terminal() noexcept {
  return ::isatty(STDOUT_FILENO) == 1;
}

bool stderr_is_terminal() noexcept {
  return ::isatty(STDERR_FILENO) == 1;
}

std::expected<void, std::error_code> flush_stdout() noexcept {
  if (std::fflush(stdout) != 0)
    return std::unexpected(std::error_code(errno, std::system_category()));
  return {};
}

}  // namespace veltrane::platform
