// Passwords and keys are wiped from memory when their owner lets go of them, so that freed
// memory (read by a later bug, or written to a core dump) holds no trace of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ostrak {

// Overwrites `size` bytes at `data` with zeros in a way the compiler may not drop.
void wipe_memory(void* data, std::size_t size) noexcept;

template <class T>
struct WipingAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = WipingAllocator<U>;
  };
  using std::allocator<T>::allocator;

  void deallocate(T* data, std::size_t count) noexcept {
    wipe_memory(data, count * sizeof(T));
    std::allocator<T>::deallocate(data, count);
  }
};

// A derived key, or any other secret byte string.
using SecretBytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;

// Text that may hold a password: every buffer it gives back is wiped, the outgrown ones as the
// text grows and the last one when it is dropped, and so are the characters a short text keeps
// inside the object itself. A password travels in this one type from where it is read to the
// key derivation; copies into other types are not wiped.
class SecretText : public std::basic_string<char, std::char_traits<char>, WipingAllocator<char>> {
 public:
  using Base = std::basic_string<char, std::char_traits<char>, WipingAllocator<char>>;
  using Base::Base;
  using Base::operator=;
  SecretText() = default;
  SecretText(const SecretText&) = default;
  SecretText(SecretText&&) noexcept = default;
  SecretText& operator=(const SecretText&) = default;
  SecretText& operator=(SecretText&&) noexcept = default;
  ~SecretText();
};

// Wipes the whole buffer of a string that held a secret, whether the text lies in the
// string object itself (short strings) or on the heap, and leaves the string empty.
void wipe(std::string& text) noexcept;

}  // namespace ostrak
