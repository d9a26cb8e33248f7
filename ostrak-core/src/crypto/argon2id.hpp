// Argon2id, version 1.3, with no secret and no associated data.
#pragma once

#include <cstdint>
#include <span>

#include "ostrak/bytes.hpp"

namespace ostrak::crypto {

struct Argon2Cost {
  std::uint32_t memory_kib;
  std::uint32_t passes;
  std::uint32_t lanes;
};

enum class LaneThreads { One, OnePerLane };

// Fills `tag` (its size is the tag length). With OnePerLane the lanes of each segment run
// side by side; the result is the same either way. False when the computation fails.
bool argon2id(ByteView password, ByteView salt, const Argon2Cost& cost, LaneThreads threads,
              std::span<std::uint8_t> tag);

}  // namespace ostrak::crypto
