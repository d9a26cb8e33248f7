#include <zstd.h>

#include "zip/codec.hpp"

namespace ostrak::zip {
namespace {

// One Zstandard frame, decoded as a stream.
class ZstdCodec final : public Codec {
 public:
  ZstdCodec() : context_(ZSTD_createDStream()) {}
  ~ZstdCodec() override { ZSTD_freeDStream(context_); }
  ZstdCodec(const ZstdCodec&) = delete;
  ZstdCodec& operator=(const ZstdCodec&) = delete;

  std::expected<CodecStep, OstrakError> step(ByteView in, std::span<std::uint8_t> out) override {
    if (context_ == nullptr)
      return std::unexpected(from_io_error("cannot start the Zstandard decoder"));
    ZSTD_inBuffer input{in.data(), in.size(), 0};
    ZSTD_outBuffer output{out.data(), out.size(), 0};
    const std::size_t hint = ZSTD_decompressStream(context_, &output, &input);
    if (ZSTD_isError(hint)) return std::unexpected(corrupt_data("Zstandard"));
    return CodecStep{.consumed = input.pos, .produced = output.pos, .finished = hint == 0};
  }

 private:
  ZSTD_DStream* context_;
};

}  // namespace

std::unique_ptr<Decoder> make_zstd_decoder(ByteInput& input, const DecoderSetup&) {
  return make_codec_decoder(input, std::make_unique<ZstdCodec>());
}

}  // namespace ostrak::zip
