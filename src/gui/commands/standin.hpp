// TEMPORARY: local stand-ins for pieces that land in the core and src/platform; removed when
// they do.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <system_error>

#include "ostrak/bytes.hpp"
#include "ostrak/document.hpp"
#include "ostrak/error.hpp"
#include "ostrak/pending_file.hpp"

namespace veltrane::gui::standin {

class PendingFile {
 public:
  static std::expected<PendingFile, std::error_code> create_in(const std::filesystem::path& folder);
  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&&) = delete;
  ~PendingFile();
  std::expected<void, std::error_code> write(ostrak::ByteView bytes);
  std::expected<void, std::error_code> publish(const std::filesystem::path& path,
                                               ostrak::Publish mode, mode_t permissions);
  int descriptor() const noexcept { return fd_; }

 private:
  explicit PendingFile(int fd) : fd_(fd) {}
  int fd_;
};

std::expected<void, ostrak::OstrakError> decrypt_streaming_file(const std::filesystem::path& input,
                                                                const ostrak::OstrakDoc& document,
                                                                ostrak::ByteView key,
                                                                PendingFile& output,
                                                                std::uint64_t header_end);

std::expected<std::filesystem::path, std::error_code> user_temp_directory();

}  // namespace veltrane::gui::standin
