#include "ostrak/detail/posix.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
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

std::expected<void, std::error_code> done_or_error(int result) {
  if (result != 0) return std::unexpected(last_error());
  return {};
}

// Offsets that off_t cannot hold are refused before the call.
bool addressable(std::uint64_t offset) {
  return offset <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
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
  if (!addressable(offset))
    return std::unexpected(std::make_error_code(std::errc::invalid_argument));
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

std::expected<void, std::error_code> seek_to(int descriptor, std::uint64_t offset) {
  if (!addressable(offset))
    return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  if (::lseek(descriptor, static_cast<off_t>(offset), SEEK_SET) < 0) {
    return std::unexpected(last_error());
  }
  return {};
}

std::expected<void, std::error_code> link_at(int from_folder, const char* from, int to_folder,
                                             const char* to, int flags) {
  return done_or_error(
      retrying_interrupts([&] { return ::linkat(from_folder, from, to_folder, to, flags); }));
}

std::expected<void, std::error_code> rename_at(int from_folder, const char* from, int to_folder,
                                               const char* to, unsigned flags) {
  return done_or_error(
      retrying_interrupts([&] { return ::renameat2(from_folder, from, to_folder, to, flags); }));
}

std::expected<void, std::error_code> unlink_at(int folder, const char* name) {
  return done_or_error(retrying_interrupts([&] { return ::unlinkat(folder, name, 0); }));
}

std::expected<void, std::error_code> change_permissions(int descriptor, mode_t permissions) {
  return done_or_error(retrying_interrupts([&] { return ::fchmod(descriptor, permissions); }));
}

std::expected<void, std::error_code> random_bytes(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    const ssize_t got = retrying_interrupts([&] { return ::getrandom(out.data(), out.size(), 0); });
    if (got < 0) return std::unexpected(last_error());
    out = out.subspan(static_cast<std::size_t>(got));
  }
  return {};
}

std::expected<void, std::error_code> sync(int descriptor) {
  return done_or_error(retrying_interrupts([&] { return ::fsync(descriptor); }));
}

std::expected<void, std::error_code> change_owner(int descriptor, uid_t owner, gid_t group) {
  return done_or_error(retrying_interrupts([&] { return ::fchown(descriptor, owner, group); }));
}

std::expected<struct stat, std::error_code> file_status(const char* path, Links links) {
  struct stat metadata {};
  const int result = links == Links::Follow ? ::stat(path, &metadata) : ::lstat(path, &metadata);
  if (result != 0) return std::unexpected(last_error());
  return metadata;
}

std::expected<struct stat, std::error_code> file_status(int descriptor) {
  struct stat metadata {};
  if (::fstat(descriptor, &metadata) != 0) return std::unexpected(last_error());
  return metadata;
}

std::expected<void, std::error_code> make_folder(const char* path, mode_t permissions) {
  return done_or_error(::mkdir(path, permissions));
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
