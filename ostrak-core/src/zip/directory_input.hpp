// The central directory's bytes, handed out record by record through one buffer of fixed
// size: the size that the end record declares never picks an allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>

#include "ostrak/bytes.hpp"
#include "zip/archive_window.hpp"
#include "zip/random_access.hpp"
#include "zip/zip_failure.hpp"

namespace ostrak::zip {

class DirectoryInput {
 public:
  // The most that one take() may ask for: a record's fixed part and its three variable fields
  // of at most 65,535 bytes each.
  static constexpr std::size_t kLargestTake = 46 + 3 * 0xFFFF;

  // The `size` bytes at `offset`, which the caller has checked to lie inside the archive.
  DirectoryInput(const RandomAccess& archive, std::uint64_t offset, std::uint64_t size)
      : window_(archive, offset, size, kBufferSize) {}

  // The next `count` bytes (at most kLargestTake), valid until the next call. Fails when the
  // directory ends first or the archive cannot be read.
  std::expected<ByteView, ZipFailure> take(std::size_t count);

 private:
  static constexpr std::size_t kBufferSize = 256 * 1024;
  static_assert(kLargestTake <= kBufferSize);

  ArchiveWindow window_;
};

}  // namespace ostrak::zip
