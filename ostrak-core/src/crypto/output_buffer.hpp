// The buffer that a decryption fills: reserved once at its final size, then extended as the
// plaintext is written into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "ostrak/bytes.hpp"

namespace ostrak::crypto {

class OutputBuffer {
 public:
  explicit OutputBuffer(std::size_t capacity) { bytes_.reserve(capacity); }

  // The next `length` bytes, uninitialised, for the caller to write in full. The buffer
  // never grows past its capacity (std::length_error), so spans handed out stay valid.
  std::span<std::uint8_t> extend(std::size_t length);

  Bytes take() && { return std::move(bytes_); }

 private:
  Bytes bytes_;
};

}  // namespace ostrak::crypto
