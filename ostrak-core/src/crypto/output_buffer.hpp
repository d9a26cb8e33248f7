// The buffer that a decryption fills: allocated once at its final size, written once.
#pragma once

#include <cstddef>

#include "ostrak/bytes.hpp"

namespace ostrak::crypto {

// An empty buffer with room for `capacity` bytes. A large one asks the system for
// transparent huge pages: its first write then takes one page fault per 2 MiB instead of one
// per 4 KiB, which is most of the cost of filling fresh memory.
Bytes reserve_output(std::size_t capacity);

}  // namespace ostrak::crypto
