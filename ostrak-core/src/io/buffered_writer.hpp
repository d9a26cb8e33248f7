// An 8 KiB output buffer in front of a file.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <system_error>

#include "ostrak/bytes.hpp"

namespace ostrak::io {

class BufferedWriter {
 public:
  static constexpr std::size_t kCapacity = 8'192;

  // Writes to `descriptor`, which stays the caller's.
  explicit BufferedWriter(int descriptor) noexcept : descriptor_(descriptor) {}

  // Small writes gather in the buffer; a write at least as large as the buffer goes to the
  // file directly once the buffer has been written out, so the bytes keep their order.
  std::expected<void, std::error_code> write(ByteView bytes);
  // Writes out what the buffer holds. The buffer is empty afterwards, even after a failure.
  std::expected<void, std::error_code> flush();

 private:
  int descriptor_;
  std::array<std::uint8_t, kCapacity> buffer_;
  std::size_t used_ = 0;
};

}  // namespace ostrak::io
