#include "ostrak/detail/file_descriptor.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

namespace ostrak::detail {
namespace {

std::unexpected<std::error_code> last_error() {
  return std::unexpected(std::error_code(errno, std::system_category()));
}

// Issues `call` again while a signal interrupts it; the byte count it returns.
template <typename Call>
std::expected<std::size_t, std::error_code> count_retrying_interrupts(Call call) {
  for (;;) {
    const ssize_t count = call();
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) return last_error();
  }
}

// open(2), issued again while a signal interrupts it.
int open_retrying_interrupts(const std::filesystem::path& path, int flags, mode_t permissions) {
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), flags | O_CLOEXEC, permissions);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

}  // namespace

std::expected<FileDescriptor, std::error_code> FileDescriptor::open_for_reading(
    const std::filesystem::path& path) {
  const int descriptor = open_retrying_interrupts(path, O_RDONLY, 0);
  if (descriptor < 0) return last_error();
  return FileDescriptor(descriptor);
}

std::expected<FileDescriptor, std::error_code> FileDescriptor::create_for_writing(
    const std::filesystem::path& path, mode_t permissions) {
  const int descriptor = open_retrying_interrupts(path, O_WRONLY | O_CREAT | O_TRUNC, permissions);
  if (descriptor < 0) return last_error();
  return FileDescriptor(descriptor);
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    (void)close();
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  (void)close();
}

std::expected<void, std::error_code> FileDescriptor::close() noexcept {
  if (descriptor_ < 0) return {};
  // Linux releases the descriptor even when close reports an error, so it is never retried.
  if (::close(std::exchange(descriptor_, -1)) < 0 && errno != EINTR) return last_error();
  return {};
}

std::expected<void, std::error_code> FileDescriptor::seek(std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  }
  if (::lseek(descriptor_, static_cast<off_t>(offset), SEEK_SET) < 0) return last_error();
  return {};
}

std::expected<std::size_t, std::error_code> FileDescriptor::read(std::span<std::uint8_t> out) {
  return count_retrying_interrupts([&] { return ::read(descriptor_, out.data(), out.size()); });
}

std::expected<std::size_t, std::error_code> FileDescriptor::read_at(
    std::uint64_t offset, std::span<std::uint8_t> out) const {
  return count_retrying_interrupts(
      [&] { return ::pread(descriptor_, out.data(), out.size(), static_cast<off_t>(offset)); });
}

std::expected<std::size_t, std::error_code> FileDescriptor::write(
    std::span<const std::uint8_t> bytes) {
  return count_retrying_interrupts(
      [&] { return ::write(descriptor_, bytes.data(), bytes.size()); });
}

std::expected<std::uint64_t, std::error_code> FileDescriptor::size() const {
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) return last_error();
  return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace ostrak::detail
