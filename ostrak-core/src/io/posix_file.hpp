// A file descriptor that owns its file and reports failures as std::error_code values.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <system_error>

#include "ostrak/bytes.hpp"

namespace ostrak::io {

class PosixFile {
 public:
  static std::expected<PosixFile, std::error_code> open_for_reading(
      const std::filesystem::path& path);
  // Creates the file, or truncates it if it exists.
  static std::expected<PosixFile, std::error_code> create_for_writing(
      const std::filesystem::path& path);

  PosixFile(PosixFile&& other) noexcept;
  PosixFile& operator=(PosixFile&&) = delete;
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;
  // Closes the file if close() was not called, ignoring a failure.
  ~PosixFile();

  // Sets the position to `offset` bytes from the start.
  std::expected<void, std::error_code> seek(std::uint64_t offset);
  // Reads until `out` is full or the file ends; the number of bytes that arrived.
  std::expected<std::size_t, std::error_code> read_fully(std::span<std::uint8_t> out);
  std::expected<void, std::error_code> write_all(ByteView bytes);
  std::expected<void, std::error_code> close();

 private:
  explicit PosixFile(int descriptor) noexcept : descriptor_(descriptor) {}
  static std::expected<PosixFile, std::error_code> open_with(const std::filesystem::path& path,
                                                             int flags);

  int descriptor_ = -1;
};

}  // namespace ostrak::io
