// Positional reads from an open archive file.
#pragma once

#include <filesystem>

#include "zip/random_access.hpp"

namespace ostrak::zip {

// An archive opened for reading; the descriptor is closed with the object.
class ArchiveFile final : public RandomAccess {
 public:
  static std::expected<ArchiveFile, std::error_code> open(const std::filesystem::path& path);

  ArchiveFile(ArchiveFile&& other) noexcept;
  ArchiveFile& operator=(ArchiveFile&& other) noexcept;
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;
  ~ArchiveFile() override;

  std::uint64_t size() const noexcept override { return size_; }

  // Reads interrupted by a signal are issued again.
  std::expected<void, std::error_code> read_exact(std::uint64_t offset,
                                                  std::span<std::uint8_t> out) const override;

 private:
  ArchiveFile(int descriptor, std::uint64_t size) noexcept : descriptor_(descriptor), size_(size) {}

  int descriptor_;
  std::uint64_t size_;
};

}  // namespace ostrak::zip
