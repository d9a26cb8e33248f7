#include "platform/console.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "ostrak/bytes.hpp"
#include "ostrak/detail/posix.hpp"

namespace veltrane::platform {
namespace {

namespace posix = ostrak::detail::posix;

// A failed write is dropped: there is nowhere left to report it.
void write_text(int descriptor, std::string_view text) noexcept {
  (void)posix::write_all(descriptor, ostrak::as_bytes(text));
}

}  // namespace

void protect_standard_streams() noexcept {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      const auto null_fd = posix::open_file("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (!null_fd) continue;
      if (*null_fd == fd) {
        ::fcntl(fd, F_SETFD, 0);  // a standard stream stays open for the programs we start
      } else {
        ::dup2(*null_fd, fd);
        (void)posix::close_descriptor(*null_fd);
      }
    }
  }
  ::signal(SIGPIPE, SIG_IGN);
}

void write_stdout(std::string_view text) noexcept {
  std::fflush(stdout);
  write_text(STDOUT_FILENO, text);
}

void write_stderr(std::string_view text) noexcept {
  std::fflush(stderr);
  write_text(STDERR_FILENO, text);
}

std::expected<void, std::error_code> flush_stdout() noexcept {
  if (std::fflush(stdout) != 0) return std::unexpected(posix::last_error());
  return {};
}

}  // namespace veltrane::platform
