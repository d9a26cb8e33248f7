// Where in-memory chunked decryption takes over from one-shot decryption.
#pragma once

#include <cstddef>

namespace veltrane::cli {

// Decoded content above 3 MiB is decrypted chunk by chunk, and `info` calls it streaming.
inline constexpr std::size_t kChunkingThreshold = 3'145'728;

}  // namespace veltrane::cli
