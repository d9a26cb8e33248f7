// An open file descriptor owned by one object: move-only, closed when the object goes.
// Internal to the library; it sits among the public headers only because FileSource holds one.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <system_error>

namespace ostrak::detail {

class FileDescriptor {
 public:
  static std::expected<FileDescriptor, std::error_code> open_for_reading(
      const std::filesystem::path& path);
  // Creates the file with `permissions` (less the umask), or truncates it if it exists.
  static std::expected<FileDescriptor, std::error_code> create_for_writing(
      const std::filesystem::path& path, mode_t permissions);

  FileDescriptor(FileDescriptor&& other) noexcept;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  // Closes the descriptor if close() was not called, ignoring a failure.
  ~FileDescriptor();

  // Reports what the file system says when the descriptor is closed; a second call does nothing.
  std::expected<void, std::error_code> close() noexcept;

  // Reads and writes that a signal interrupts are issued again.
  std::expected<void, std::error_code> seek(std::uint64_t offset);
  // Up to out.size() bytes from the current position; 0 at the end of the file.
  std::expected<std::size_t, std::error_code> read(std::span<std::uint8_t> out);
  // Up to out.size() bytes from `offset`, leaving the current position alone.
  std::expected<std::size_t, std::error_code> read_at(std::uint64_t offset,
                                                      std::span<std::uint8_t> out) const;
  // Some of `bytes`, at least one unless the file takes nothing; how many were written.
  std::expected<std::size_t, std::error_code> write(std::span<const std::uint8_t> bytes);

  // The file's current size in bytes.
  std::expected<std::uint64_t, std::error_code> size() const;

 private:
  explicit FileDescriptor(int descriptor) noexcept : descriptor_(descriptor) {}

  int descriptor_;
};

}  // namespace ostrak::detail
