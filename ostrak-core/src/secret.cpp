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

SecretText::~SecretText() {
  // A short text lies in the object itself, and its characters stay there after the text has
  // moved to the heap. Emptied and shrunk, the text returns into the object, its heap buffer
  // given back wiped; then the object's own buffer is wiped.
  clear();
  shrink_to_fit();
  wipe_memory(data(), capacity() + 1);
}

}  // namespace ostrak
