#include "ostrak/detail/file_descriptor.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "ostrak/detail/posix.hpp"

namespace ostrak::detail {

std::expected<FileDescriptor, std::error_code> FileDescriptor::open(
    const std::filesystem::path& path, int flags, mode_t permissions) {
  const auto descriptor = posix::open_file(path.c_str(), flags, permissions);
  if (!descriptor) return std::unexpected(descriptor.error());
  return FileDescriptor(*descriptor);
}

std::expected<FileDescriptor, std::error_code> FileDescriptor::open_at(const FileDescriptor& folder,
                                                                       const char* path, int flags,
                                                                       mode_t permissions) {
  const auto descriptor = posix::open_file_at(folder.descriptor_, path, flags, permissions);
  if (!descriptor) return std::unexpected(descriptor.error());
  return FileDescriptor(*descriptor);
}

std::expected<FileDescriptor, std::error_code> FileDescriptor::open_for_reading(
    const std::filesystem::path& path) {
  return open(path, O_RDONLY);
}

std::expected<FileDescriptor, std::error_code> FileDescriptor::create_for_writing(
    const std::filesystem::path& path, mode_t permissions) {
  return open(path, O_WRONLY | O_CREAT | O_TRUNC, permissions);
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
  return posix::close_descriptor(std::exchange(descriptor_, -1));
}

std::expected<void, std::error_code> FileDescriptor::seek(std::uint64_t offset) {
  return posix::seek_to(descriptor_, offset);
}

std::expected<std::size_t, std::error_code> FileDescriptor::read(std::span<std::uint8_t> out) {
  return posix::read_some(descriptor_, out);
}

std::expected<std::size_t, std::error_code> FileDescriptor::read_at(
    std::uint64_t offset, std::span<std::uint8_t> out) const {
  return posix::read_some_at(descriptor_, offset, out);
}

std::expected<void, std::error_code> FileDescriptor::write_all(
    std::span<const std::uint8_t> bytes) {
  return posix::write_all(descriptor_, bytes);
}

std::expected<void, std::error_code> FileDescriptor::sync() {
  return posix::sync(descriptor_);
}

std::expected<std::uint64_t, std::error_code> FileDescriptor::size() const {
  const auto status = posix::file_status(descriptor_);
  if (!status) return std::unexpected(status.error());
  return static_cast<std::uint64_t>(status->st_size);
}

}  // namespace ostrak::detail
