#include "freed_memory_watch.hpp"

#include <string.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// One watch at a time; the text is kept outside the heap so that watching it frees nothing.
constexpr std::size_t kMaxSecret = 256;
char watched[kMaxSecret];
std::atomic<std::size_t> watched_size = 0;
std::atomic<std::size_t> found = 0;

// Each block carries its requested size in front and starts zeroed, so that only what its own
// owner wrote is searched: a reused heap chunk may still hold what someone freed earlier.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void note_freed(const unsigned char* block, std::size_t block_size) noexcept {
  const std::size_t size = watched_size.load();
  if (size != 0 && ::memmem(block, block_size, watched, size) != nullptr) ++found;
}

void* allocate(std::size_t size) {
  auto* memory = static_cast<unsigned char*>(std::calloc(1, kHeader + size));
  if (memory == nullptr) throw std::bad_alloc();
  ::memcpy(memory, &size, sizeof size);
  return memory + kHeader;
}

void release(void* block) noexcept {
  if (block == nullptr) return;
  auto* memory = static_cast<unsigned char*>(block) - kHeader;
  std::size_t size = 0;
  ::memcpy(&size, memory, sizeof size);
  note_freed(static_cast<unsigned char*>(block), size);
  std::free(memory);
}

}  // namespace

// Replaced as a set, so that what one gives the other takes back (sanitizers check the pair).
void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void operator delete(void* memory) noexcept {
  release(memory);
}
void operator delete[](void* memory) noexcept {
  release(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  release(memory);
}

namespace testkit {

FreedMemoryWatch::FreedMemoryWatch(std::string_view secret) {
  if (secret.size() < 8 || secret.size() > kMaxSecret) std::abort();
  ::memcpy(watched, secret.data(), secret.size());
  found = 0;
  watched_size = secret.size();
}

FreedMemoryWatch::~FreedMemoryWatch() {
  watched_size = 0;
}

std::size_t FreedMemoryWatch::blocks_holding_secret() const {
  return found.load();
}

}  // namespace testkit
