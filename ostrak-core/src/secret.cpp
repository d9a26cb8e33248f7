#include "ostrak/secret.hpp"

#include <string.h>

namespace ostrak {

void wipe_memory(void* data, std::size_t size) noexcept {
  if (data != nullptr) ::explicit_bzero(data, size);
}

void wipe(std::string& text) noexcept {
  // capacity() + 1: the buffer also holds the terminating NUL's place.
  wipe_memory(text.data(), text.capacity() + 1);
  text.clear();
}

}  // namespace ostrak
