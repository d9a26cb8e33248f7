#include "crypto/output_buffer.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace ostrak::crypto {
namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

}  // namespace

Bytes reserve_output(std::size_t capacity) {
  Bytes buffer;
  buffer.reserve(capacity);
  // Only the whole huge pages inside the untouched allocation are advised. The advice is a
  // hint: where the system declines it, the buffer simply keeps small pages.
  const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (start + capacity) & ~(kHugePage - 1);
  if (capacity >= 2 * kHugePage && last > first) {
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
  return buffer;
}

}  // namespace ostrak::crypto
