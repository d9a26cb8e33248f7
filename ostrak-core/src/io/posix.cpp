#include "ostrak/detail/posix.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace ostrak::detail::posix {
namespace {

// Issues `call` again while a signal interrupts it; what it returned otherwise.
template <typename Call>
auto retrying_interrupts(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

std::expected<int, std::error_code> descriptor_or_error(int descriptor) {
  if (descriptor < 0) return std::unexpected(last_error());
  return descriptor;
}

std::expected<std::size_t, std::error_code> count_or_error(ssize_t count) {
  if (count < 0) return std::unexpected(last_error());
  return static_cast<std::size_t>(count);
}

}  // namespace

std::error_code last_error() noexcept {
  return {errno, std::system_category()};
}

std::expected<int, std::error_code> open_file(const char* path, int flags, mode_t permissions) {
  return open_file_at(AT_FDCWD, path, flags, permissions);
}

std::expected<int, std::error_code> open_file_at(int folder, const char* path, int flags,
                                                 mode_t permissions) {
  return descriptor_or_error(
      retrying_interrupts([&] { return ::openat(folder, path, flags | O_CLOEXEC, permissions); }));
}

std::expected<std::size_t, std::error_code> read_some(int descriptor, std::span<std::uint8_t> out) {
  return count_or_error(
      retrying_interrupts([&] { return ::read(descriptor, out.data(), out.size()); }));
}

std::expected<std::size_t, std::error_code> read_some_at(int descriptor, std::uint64_t offset,
                                                         std::span<std::uint8_t> out) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  }
  return count_or_error(retrying_interrupts(
      [&] { return ::pread(descriptor, out.data(), out.size(), static_cast<off_t>(offset)); }));
}

std::expected<void, std::error_code> write_all(int descriptor,
                                               std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written =
        retrying_interrupts([&] { return ::write(descriptor, bytes.data(), bytes.size()); });
    if (written < 0) return std::unexpected(last_error());
    if (written == 0) return std::unexpected(std::make_error_code(std::errc::io_error));
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

std::expected<void, std::error_code> sync(int descriptor) {
  if (retrying_interrupts([&] { return ::fsync(descriptor); }) != 0) {
    return std::unexpected(last_error());
  }
  return {};
}

void start_write_back(int descriptor) noexcept {
  // Offset 0 and length 0 name the whole file; pages already on their way are skipped.
  (void)retrying_interrupts(
      [&] { return ::sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE); });
}

std::expected<void, std::error_code> close_descriptor(int descriptor) noexcept {
  if (::close(descriptor) != 0 && errno != EINTR) return std::unexpected(last_error());
  return {};
}

}  // namespace ostrak::detail::posix
