#include "zip/archive_file.hpp"

namespace ostrak::zip {

std::expected<ArchiveFile, std::error_code> ArchiveFile::open(const std::filesystem::path& path) {
  // Linux opens a folder for reading and fails only at the first read; refuse it here, where
  // an archive that cannot be opened is told apart from one that cannot be read.
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    return std::unexpected(std::make_error_code(std::errc::is_a_directory));
  }
  auto descriptor = detail::FileDescriptor::open_for_reading(path);
  if (!descriptor) return std::unexpected(descriptor.error());
  const auto size = descriptor->size();
  if (!size) return std::unexpected(size.error());
  return ArchiveFile{std::move(*descriptor), *size};
}

std::expected<void, std::error_code> ArchiveFile::read_exact(std::uint64_t offset,
                                                             std::span<std::uint8_t> out) const {
  while (!out.empty()) {
    const auto got = descriptor_.read_at(offset, out);
    if (!got) return std::unexpected(got.error());
    if (*got == 0) return std::unexpected(end_of_file_error());
    out = out.subspan(*got);
    offset += *got;
  }
  return {};
}

}  // namespace ostrak::zip
