#include "crypto/output_buffer.hpp"

#include <stdexcept>

namespace ostrak::crypto {

std::span<std::uint8_t> OutputBuffer::extend(std::size_t length) {
  const std::size_t offset = bytes_.size();
  if (length > bytes_.capacity() - offset) throw std::length_error("output buffer overrun");
  bytes_.resize(offset + length);
  return std::span(bytes_).subspan(offset);
}

}  // namespace ostrak::crypto
