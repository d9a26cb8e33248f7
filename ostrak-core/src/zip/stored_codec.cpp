#include <algorithm>
#include <cstring>

#include "zip/codec.hpp"

namespace ostrak::zip {
namespace {

// Stored data is the entry's bytes as they are; it ends with the entry's compressed size.
class StoredCodec final : public Codec {
 public:
  std::expected<CodecStep, OstrakError> step(ByteView in, std::span<std::uint8_t> out) override {
    if (in.empty()) return CodecStep{.consumed = 0, .produced = 0, .finished = true};
    const std::size_t count = std::min(in.size(), out.size());
    std::memcpy(out.data(), in.data(), count);
    return CodecStep{.consumed = count, .produced = count, .finished = false};
  }
};

}  // namespace

std::unique_ptr<Decoder> make_stored_decoder(ByteInput& input, const DecoderSetup&) {
  return make_codec_decoder(input, std::make_unique<StoredCodec>());
}

}  // namespace ostrak::zip
