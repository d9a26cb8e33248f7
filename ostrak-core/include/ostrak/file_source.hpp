// A file opened for reading only, as a byte source. It reads straight from the file, with
// no buffer of its own, and closes the file when it goes.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <system_error>
#include <utility>

#include "ostrak/detail/file_descriptor.hpp"
#include "ostrak/loader.hpp"

namespace ostrak {

class FileSource final : public ByteSource {
 public:
  static std::expected<FileSource, std::error_code> open(const std::filesystem::path& path);

  FileSource(FileSource&& other) noexcept;
  FileSource& operator=(FileSource&& other) noexcept;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ~FileSource() override;

  std::expected<void, std::error_code> seek(std::uint64_t offset) override;
  std::expected<std::size_t, std::error_code> read(std::span<std::uint8_t> out) override;

  // The file's current size in bytes.
  std::expected<std::uint64_t, std::error_code> size() const;

 private:
  explicit FileSource(detail::FileDescriptor descriptor) noexcept
      : descriptor_(std::move(descriptor)) {}

  detail::FileDescriptor descriptor_;
};

}  // namespace ostrak
