#include "crypto/output_buffer.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <stdexcept>
#include <system_error>

namespace ostrak::crypto {
namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
constexpr std::size_t kPopulateFrom = 8 << 20;  // below this a thread costs more than it saves

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older systems answer EINVAL and nothing happens
#endif

struct Range {
  std::uintptr_t first;
  std::uintptr_t last;
};

// The whole huge pages inside [start, start + size).
Range huge_pages_within(const std::uint8_t* start, std::size_t size) {
  const auto begin = reinterpret_cast<std::uintptr_t>(start);
  return {(begin + kHugePage - 1) & ~(kHugePage - 1), (begin + size) & ~(kHugePage - 1)};
}

// Faults the pages in, writable, one huge page at a time from the front, which is where the
// decryption starts writing. The contents are untouched, so racing the writer is harmless.
// It stops early when the buffer is dropped, as after a failed decryption.
void populate(std::stop_token stop, Range range) {
  for (std::uintptr_t page = range.first; page < range.last && !stop.stop_requested();
       page += kHugePage) {
    if (madvise(reinterpret_cast<void*>(page), kHugePage, MADV_POPULATE_WRITE) != 0) return;
  }
}

}  // namespace

OutputBuffer::OutputBuffer(std::size_t capacity) {
  bytes_.reserve(capacity);
  const Range range = huge_pages_within(bytes_.data(), capacity);
  if (range.last <= range.first) return;
  madvise(reinterpret_cast<void*>(range.first), range.last - range.first, MADV_HUGEPAGE);
  if (capacity < kPopulateFrom) return;
  try {
    populator_ = std::jthread(populate, range);
  } catch (const std::system_error&) {  // no thread to be had: the writer faults them in
  }
}

std::span<std::uint8_t> OutputBuffer::extend(std::size_t length) {
  const std::size_t offset = bytes_.size();
  if (length > bytes_.capacity() - offset) throw std::length_error("output buffer overrun");
  bytes_.resize(offset + length);
  return std::span(bytes_).subspan(offset);
}

Bytes OutputBuffer::take() && {
  if (populator_.joinable()) populator_.join();
  return std::move(bytes_);
}

}  // namespace ostrak::crypto
