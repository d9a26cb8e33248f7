// One interface for every compression method, and the table of supported methods.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>

#include "ostrak/error.hpp"
#include "zip/byte_input.hpp"

namespace ostrak::zip {

class Decoder {
 public:
  virtual ~Decoder() = default;
  // Writes the next decompressed bytes into `out`; 0 only once the data has ended.
  // Failures are Io with a short text.
  virtual std::expected<std::size_t, OstrakError> read(std::span<std::uint8_t> out) = 0;
};

// What a decoder may need besides its input.
struct DecoderSetup {
  std::uint16_t flags = 0;  // general-purpose bits
  std::uint64_t uncompressed_size = 0;
};

using DecoderFactory = std::unique_ptr<Decoder> (*)(ByteInput& input, const DecoderSetup& setup);

// The factory for a method, or null when the method is not supported.
DecoderFactory find_decoder(std::uint16_t method) noexcept;

}  // namespace ostrak::zip
