#include "zip/archive_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace ostrak::zip {
namespace {

std::error_code last_error() noexcept {
  return {errno, std::system_category()};
}

}  // namespace

std::expected<ArchiveFile, std::error_code> ArchiveFile::open(const std::filesystem::path& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::unexpected(last_error());
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    const auto failure = last_error();
    ::close(descriptor);
    return std::unexpected(failure);
  }
  return ArchiveFile{descriptor, static_cast<std::uint64_t>(status.st_size)};
}

ArchiveFile::ArchiveFile(ArchiveFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), size_(other.size_) {}

ArchiveFile& ArchiveFile::operator=(ArchiveFile&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    size_ = other.size_;
  }
  return *this;
}

ArchiveFile::~ArchiveFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::expected<void, std::error_code> ArchiveFile::read_exact(std::uint64_t offset,
                                                             std::span<std::uint8_t> out) const {
  while (!out.empty()) {
    const ssize_t got = ::pread(descriptor_, out.data(), out.size(), static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(last_error());
    if (got == 0) return std::unexpected(end_of_file_error());
    out = out.subspan(static_cast<std::size_t>(got));
    offset += static_cast<std::uint64_t>(got);
  }
  return {};
}

}  // namespace ostrak::zip
