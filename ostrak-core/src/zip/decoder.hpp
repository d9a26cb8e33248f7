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

// Who writes a method's decoded bytes to the file. A decoder that outpaces the disk writes them
// itself: handing each piece to another thread would cost more than it saves, and on a busy
// machine that cost shows. A slow one leaves them to a writer thread, so both overlap.
enum class Writing { ByDecoder, OnWriterThread };

struct Method {
  std::uint16_t id;
  DecoderFactory make_decoder;
  Writing writing;
};

// The supported method with this id, or null.
const Method* find_method(std::uint16_t id) noexcept;

}  // namespace ostrak::zip
