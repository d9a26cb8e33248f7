// Compression libraries behind the decoder interface: each one only says how a single call
// into the library goes, and one driver feeds it the entry's input.
#pragma once

#include <algorithm>
#include <cstddef>
#include <expected>
#include <limits>
#include <memory>
#include <span>
#include <string_view>

#include "zip/decoder.hpp"

namespace ostrak::zip {

struct CodecStep {
  std::size_t consumed = 0;
  std::size_t produced = 0;
  bool finished = false;  // the compressed stream has ended
};

class Codec {
 public:
  virtual ~Codec() = default;
  // Decodes from `in` into `out`. With `in` empty, only output held back may come out.
  virtual std::expected<CodecStep, OstrakError> step(ByteView in, std::span<std::uint8_t> out) = 0;
};

std::unique_ptr<Decoder> make_codec_decoder(ByteInput& input, std::unique_ptr<Codec> codec);

// How much of a buffer of `length` bytes a library that counts in `Count` can be offered.
template <typename Count>
constexpr Count offered_length(std::size_t length) noexcept {
  return static_cast<Count>(std::min<std::size_t>(length, std::numeric_limits<Count>::max()));
}

// The Io errors that every method shares.
OstrakError corrupt_data(std::string_view method_name);
OstrakError truncated_data();

// The factories of the method table.
std::unique_ptr<Decoder> make_stored_decoder(ByteInput& input, const DecoderSetup& setup);
std::unique_ptr<Decoder> make_deflate_decoder(ByteInput& input, const DecoderSetup& setup);
std::unique_ptr<Decoder> make_deflate64_decoder(ByteInput& input, const DecoderSetup& setup);
std::unique_ptr<Decoder> make_bzip2_decoder(ByteInput& input, const DecoderSetup& setup);
std::unique_ptr<Decoder> make_lzma_decoder(ByteInput& input, const DecoderSetup& setup);
std::unique_ptr<Decoder> make_xz_decoder(ByteInput& input, const DecoderSetup& setup);
std::unique_ptr<Decoder> make_zstd_decoder(ByteInput& input, const DecoderSetup& setup);

}  // namespace ostrak::zip
