// A window of fixed size over one stretch of the archive, refilled from the archive as it is
// used up: what the directory's and an entry's readers share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <system_error>

#include "ostrak/bytes.hpp"
#include "zip/random_access.hpp"

namespace ostrak::zip {

class ArchiveWindow {
 public:
  // The `size` bytes at `offset`, which the caller has checked to lie inside the archive, seen
  // through a buffer of `capacity` bytes.
  ArchiveWindow(const RandomAccess& archive, std::uint64_t offset, std::uint64_t size,
                std::size_t capacity);

  // The bytes read and not yet consumed.
  ByteView buffered() const noexcept { return ByteView(buffer_).subspan(start_, end_ - start_); }
  void consume(std::size_t count) noexcept { start_ += count; }
  // What of the stretch has not been read into the window yet.
  std::uint64_t left_to_read() const noexcept { return left_to_read_; }

  // Moves the bytes not consumed to the front and fills the rest of the buffer from the
  // archive, as far as the stretch goes. The read's error, if it fails.
  std::expected<void, std::error_code> refill();

 private:
  const RandomAccess& archive_;
  std::uint64_t next_offset_;
  std::uint64_t left_to_read_;
  Bytes buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

}  // namespace ostrak::zip
