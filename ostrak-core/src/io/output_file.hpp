// A file created (or truncated) for writing, reporting failures as std::error_code values.
#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <system_error>
#include <utility>

#include "ostrak/bytes.hpp"
#include "ostrak/detail/file_descriptor.hpp"

namespace ostrak::io {

// Closes the file when it goes if close() was not called, ignoring a failure.
class OutputFile {
 public:
  // Creates the file with `permissions` (less the umask), or truncates it if it exists.
  static std::expected<OutputFile, std::error_code> create(const std::filesystem::path& path,
                                                           mode_t permissions = 0666);

  OutputFile(OutputFile&& other) noexcept = default;
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::expected<void, std::error_code> write_all(ByteView bytes);
  // Reports what the file system says when the file is closed.
  std::expected<void, std::error_code> close() { return descriptor_.close(); }

 private:
  explicit OutputFile(detail::FileDescriptor descriptor) noexcept
      : descriptor_(std::move(descriptor)) {}

  detail::FileDescriptor descriptor_;
};

}  // namespace ostrak::io
