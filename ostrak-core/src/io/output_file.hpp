// A file created (or truncated) for writing, reporting failures as std::error_code values.
#pragma once

#include <expected>
#include <filesystem>
#include <system_error>

#include "ostrak/bytes.hpp"

namespace ostrak::io {

class OutputFile {
 public:
  // Creates the file, or truncates it if it exists.
  static std::expected<OutputFile, std::error_code> create(const std::filesystem::path& path);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Closes the file if close() was not called, ignoring a failure.
  ~OutputFile();

  std::expected<void, std::error_code> write_all(ByteView bytes);
  // Reports what the file system says when the file is closed.
  std::expected<void, std::error_code> close();

 private:
  explicit OutputFile(int descriptor) noexcept : descriptor_(descriptor) {}

  int descriptor_;
};

}  // namespace ostrak::io
