#include "ostrak/file_source.hpp"

namespace ostrak {

std::expected<FileSource, std::error_code> FileSource::open(const std::filesystem::path& path) {
  auto descriptor = detail::FileDescriptor::open_for_reading(path);
  if (!descriptor) return std::unexpected(descriptor.error());
  return FileSource(std::move(*descriptor));
}

FileSource::FileSource(FileSource&& other) noexcept = default;
FileSource& FileSource::operator=(FileSource&& other) noexcept = default;
FileSource::~FileSource() = default;

std::expected<void, std::error_code> FileSource::seek(std::uint64_t offset) {
  return descriptor_.seek(offset);
}

std::expected<std::size_t, std::error_code> FileSource::read(std::span<std::uint8_t> out) {
  return descriptor_.read(out);
}

std::expected<std::uint64_t, std::error_code> FileSource::size() const {
  return descriptor_.size();
}

}  // namespace ostrak
