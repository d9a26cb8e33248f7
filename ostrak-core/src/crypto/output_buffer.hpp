// The buffer that a decryption fills: reserved once at its final size, then extended as the
// plaintext is written into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <thread>

#include "ostrak/bytes.hpp"

namespace ostrak::crypto {

// Fresh memory costs a page fault, and the system's zeroing of the page, at its first write.
// A large buffer therefore asks for transparent huge pages (one fault per 2 MiB instead of
// per 4 KiB), and a helper thread faults the pages in ahead of the decryption, so that the
// two proceed side by side. Both are hints: where the system declines, nothing changes.
class OutputBuffer {
 public:
  explicit OutputBuffer(std::size_t capacity);
  ~OutputBuffer() = default;
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // The next `length` bytes, uninitialised, for the caller to write in full. The buffer
  // never grows past its capacity (std::length_error), so its memory never moves while the
  // helper works on it.
  std::span<std::uint8_t> extend(std::size_t length);

  // The filled buffer, once the helper has finished with its pages.
  Bytes take() &&;

 private:
  Bytes bytes_;
  std::jthread populator_;  // declared last, so it is stopped and joined before the bytes go
};

}  // namespace ostrak::crypto
