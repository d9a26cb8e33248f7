#include "zip/archive_file.hpp"

namespace ostrak::zip {

std::expected<ArchiveFile, std::error_code> ArchiveFile::open(const std::filesystem::path& path) {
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
