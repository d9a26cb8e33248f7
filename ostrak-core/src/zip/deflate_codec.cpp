#include <zlib.h>

#include "zip/codec.hpp"

namespace ostrak::zip {
namespace {

// Raw Deflate through zlib's inflate, 32 KiB window.
class DeflateCodec final : public Codec {
 public:
  DeflateCodec() { ready_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK; }
  ~DeflateCodec() override {
    if (ready_) inflateEnd(&stream_);
  }
  DeflateCodec(const DeflateCodec&) = delete;
  DeflateCodec& operator=(const DeflateCodec&) = delete;

  std::expected<CodecStep, OstrakError> step(ByteView in, std::span<std::uint8_t> out) override {
    if (!ready_) return std::unexpected(from_io_error("cannot start the Deflate decoder"));
    const auto in_size = offered_length<uInt>(in.size());
    const auto out_size = offered_length<uInt>(out.size());
    stream_.next_in = const_cast<Bytef*>(in.data());
    stream_.avail_in = in_size;
    stream_.next_out = out.data();
    stream_.avail_out = out_size;
    const int status = inflate(&stream_, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      return std::unexpected(corrupt_data("Deflate"));
    }
    return CodecStep{.consumed = in_size - stream_.avail_in,
                     .produced = out_size - stream_.avail_out,
                     .finished = status == Z_STREAM_END};
  }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

}  // namespace

std::unique_ptr<Decoder> make_deflate_decoder(ByteInput& input, const DecoderSetup&) {
  return make_codec_decoder(input, std::make_unique<DeflateCodec>());
}

}  // namespace ostrak::zip
