// An open file descriptor owned by one object: move-only, closed when the object goes.
// Internal to the program; it sits among the public headers because FileSource and
// PendingFile hold one and the application's platform layer uses it too. Every call follows
// the rules of ostrak/detail/posix.hpp.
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
  // open(2) with these flags (O_CLOEXEC is added).
  static std::expected<FileDescriptor, std::error_code> open(const std::filesystem::path& path,
                                                             int flags, mode_t permissions = 0);
  // openat(2) relative to `folder`, an open folder.
  static std::expected<FileDescriptor, std::error_code> open_at(const FileDescriptor& folder,
                                                                const char* path, int flags,
                                                                mode_t permissions = 0);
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

  // The descriptor itself, for calls this class does not make; -1 once closed.
  int native() const noexcept { return descriptor_; }

  std::expected<void, std::error_code> seek(std::uint64_t offset);
  // Up to out.size() bytes from the current position; 0 at the end of the file.
  std::expected<std::size_t, std::error_code> read(std::span<std::uint8_t> out);
  // Up to out.size() bytes from `offset`, leaving the current position alone.
  std::expected<std::size_t, std::error_code> read_at(std::uint64_t offset,
                                                      std::span<std::uint8_t> out) const;
  // All of `bytes`, or the error that stopped the write.
  std::expected<void, std::error_code> write_all(std::span<const std::uint8_t> bytes);
  // Flushes what was written to stable storage.
  std::expected<void, std::error_code> sync();

  // The file's current size in bytes.
  std::expected<std::uint64_t, std::error_code> size() const;

 private:
  explicit FileDescriptor(int descriptor) noexcept : descriptor_(descriptor) {}

  int descriptor_;
};

}  // namespace ostrak::detail
