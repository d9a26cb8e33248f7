#include "io/output_file.hpp"

namespace ostrak::io {

std::expected<OutputFile, std::error_code> OutputFile::create(const std::filesystem::path& path,
                                                              mode_t permissions) {
  auto descriptor = detail::FileDescriptor::create_for_writing(path, permissions);
  if (!descriptor) return std::unexpected(descriptor.error());
  return OutputFile(std::move(*descriptor));
}

std::expected<void, std::error_code> OutputFile::write_all(ByteView bytes) {
  while (!bytes.empty()) {
    const auto put = descriptor_.write(bytes);
    if (!put) return std::unexpected(put.error());
    // A file that takes nothing would otherwise be asked forever.
    if (*put == 0) return std::unexpected(std::make_error_code(std::errc::io_error));
    bytes = bytes.subspan(*put);
  }
  return {};
}

}  // namespace ostrak::io
