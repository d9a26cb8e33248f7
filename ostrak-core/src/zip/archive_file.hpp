// Positional reads from an open archive file.
#pragma once

#include <filesystem>
#include <utility>

#include "ostrak/detail/file_descriptor.hpp"
#include "zip/random_access.hpp"

namespace ostrak::zip {

// An archive opened for reading; the descriptor is closed with the object.
class ArchiveFile final : public RandomAccess {
 public:
  static std::expected<ArchiveFile, std::error_code> open(const std::filesystem::path& path);

  std::uint64_t size() const noexcept override { return size_; }

  // Reads interrupted by a signal are issued again.
  std::expected<void, std::error_code> read_exact(std::uint64_t offset,
                                                  std::span<std::uint8_t> out) const override;

 private:
  ArchiveFile(detail::FileDescriptor descriptor, std::uint64_t size) noexcept
      : descriptor_(std::move(descriptor)), size_(size) {}

  detail::FileDescriptor descriptor_;
  std::uint64_t size_;
};

}  // namespace ostrak::zip
