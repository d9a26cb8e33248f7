// PBKDF2-HMAC-SHA-256 with any iteration count, for the fixed derivation and its tests.
#pragma once

#include <cstdint>
#include <span>

#include "ostrak/bytes.hpp"

namespace ostrak::crypto {

// Fills `key` (any length) from `password` and `salt`; `iterations` is at least 1. The
// password's HMAC states are computed once and reused by every iteration.
void pbkdf2_sha256(ByteView password, ByteView salt, unsigned iterations,
                   std::span<std::uint8_t> key);

}  // namespace ostrak::crypto
