// An 8 KiB output buffer in front of a file.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <system_error>

#include "io/output_file.hpp"
#include "ostrak/bytes.hpp"

namespace ostrak::io {

class BufferedWriter {
 public:
  static constexpr std::size_t kCapacity = 8'192;

  explicit BufferedWriter(OutputFile& file) noexcept : file_(file) {}

  // Small writes gather in the buffer; a write at least as large as the buffer goes to the
  // file directly once the buffer has been written out, so the bytes keep their order.
  std::expected<void, std::error_code> write(ByteView bytes);
  // Writes out what the buffer holds. The buffer is empty afterwards, even after a failure.
  std::expected<void, std::error_code> flush();

 private:
  OutputFile& file_;
  std::array<std::uint8_t, kCapacity> buffer_;
  std::size_t used_ = 0;
};

}  // namespace ostrak::io
