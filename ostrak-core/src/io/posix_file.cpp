#include "io/posix_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

namespace ostrak::io {
namespace {

std::error_code last_error() {
  return {errno, std::system_category()};
}

}  // namespace

std::expected<PosixFile, std::error_code> PosixFile::open_with(const std::filesystem::path& path,
                                                               int flags) {
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return std::unexpected(last_error());
  return PosixFile(descriptor);
}

std::expected<PosixFile, std::error_code> PosixFile::open_for_reading(
    const std::filesystem::path& path) {
  return open_with(path, O_RDONLY);
}

std::expected<PosixFile, std::error_code> PosixFile::create_for_writing(
    const std::filesystem::path& path) {
  return open_with(path, O_WRONLY | O_CREAT | O_TRUNC);
}

PosixFile::PosixFile(PosixFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

PosixFile::~PosixFile() {
  (void)close();
}

std::expected<void, std::error_code> PosixFile::seek(std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    return std::unexpected(std::error_code(EINVAL, std::system_category()));
  }
  if (::lseek(descriptor_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    return std::unexpected(last_error());
  }
  return {};
}

std::expected<std::size_t, std::error_code> PosixFile::read_fully(std::span<std::uint8_t> out) {
  std::size_t arrived = 0;
  while (arrived < out.size()) {
    const ssize_t got = ::read(descriptor_, out.data() + arrived, out.size() - arrived);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_error());
    }
    arrived += static_cast<std::size_t>(got);
  }
  return arrived;
}

std::expected<void, std::error_code> PosixFile::write_all(ByteView bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(descriptor_, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_error());
    }
    // A regular file that takes nothing would loop forever.
    if (put == 0) return std::unexpected(std::error_code(EIO, std::system_category()));
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return {};
}

std::expected<void, std::error_code> PosixFile::close() {
  if (descriptor_ < 0) return {};
  // Linux releases the descriptor even when close reports an error, so it is never retried.
  const int result = ::close(std::exchange(descriptor_, -1));
  if (result < 0 && errno != EINTR) return std::unexpected(last_error());
  return {};
}

}  // namespace ostrak::io
