#include <zstd.h>

#include "zip/codec.hpp"

namespace ostrak::zip {
namespace {

// Zstandard data, decoded as a stream: one or more frames, skippable ones included, as
// parallel compressors write them. The data may end only where a frame ends.
class ZstdCodec final : public Codec {
 public:
  ZstdCodec() : context_(ZSTD_createDStream()) {}
  ~ZstdCodec() override { ZSTD_freeDStream(context_); }
  ZstdCodec(const ZstdCodec&) = delete;
  ZstdCodec& operator=(const ZstdCodec&) = delete;

  std::expected<CodecStep, OstrakError> step(ByteView in, std::span<std::uint8_t> out) override {
    if (context_ == nullptr)
      return std::unexpected(from_io_error("cannot start the Zstandard decoder"));
    if (in.empty() && at_frame_end_) return CodecStep{.finished = true};
    ZSTD_inBuffer input{in.data(), in.size(), 0};
    ZSTD_outBuffer output{out.data(), out.size(), 0};
    const std::size_t hint = ZSTD_decompressStream(context_, &output, &input);
    if (ZSTD_isError(hint)) return std::unexpected(corrupt_data("Zstandard"));
    // 0: a frame has ended and all of its output is out; another frame may follow.
    at_frame_end_ = hint == 0;
    return CodecStep{.consumed = input.pos, .produced = output.pos, .finished = false};
  }

 private:
  ZSTD_DStream* context_;
  bool at_frame_end_ = false;
};

}  // namespace

std::unique_ptr<Decoder> make_zstd_decoder(ByteInput& input, const DecoderSetup&) {
  return make_codec_decoder(input, std::make_unique<ZstdCodec>());
}

}  // namespace ostrak::zip
