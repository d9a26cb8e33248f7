#include "freed_memory_watch.hpp"

#include <malloc.h>
#include <string.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// One watch at a time; the text is kept outside the heap so that watching it frees nothing.
constexpr std::size_t kMaxSecret = 256;
char watched[kMaxSecret];
std::atomic<std::size_t> watched_size = 0;
std::atomic<std::size_t> found = 0;

void note_freed(void* memory) noexcept {
  const std::size_t size = watched_size.load();
  if (memory == nullptr || size == 0) return;
  if (::memmem(memory, ::malloc_usable_size(memory), watched, size) != nullptr) ++found;
}

void* allocate(std::size_t size) {
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void release(void* memory) noexcept {
  note_freed(memory);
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
