#include <bzlib.h>

#include "zip/codec.hpp"

namespace ostrak::zip {
namespace {

class Bzip2Codec final : public Codec {
 public:
  Bzip2Codec() { ready_ = BZ2_bzDecompressInit(&stream_, 0, 0) == BZ_OK; }
  ~Bzip2Codec() override {
    if (ready_) BZ2_bzDecompressEnd(&stream_);
  }
  Bzip2Codec(const Bzip2Codec&) = delete;
  Bzip2Codec& operator=(const Bzip2Codec&) = delete;

  std::expected<CodecStep, OstrakError> step(ByteView in, std::span<std::uint8_t> out) override {
    if (!ready_) return std::unexpected(from_io_error("cannot start the bzip2 decoder"));
    const auto in_size = offered_length<unsigned>(in.size());
    const auto out_size = offered_length<unsigned>(out.size());
    stream_.next_in = reinterpret_cast<char*>(const_cast<std::uint8_t*>(in.data()));
    stream_.avail_in = in_size;
    stream_.next_out = reinterpret_cast<char*>(out.data());
    stream_.avail_out = out_size;
    const int status = BZ2_bzDecompress(&stream_);
    if (status != BZ_OK && status != BZ_STREAM_END) return std::unexpected(corrupt_data("bzip2"));
    return CodecStep{.consumed = in_size - stream_.avail_in,
                     .produced = out_size - stream_.avail_out,
                     .finished = status == BZ_STREAM_END};
  }

 private:
  bz_stream stream_{};
  bool ready_ = false;
};

}  // namespace

std::unique_ptr<Decoder> make_bzip2_decoder(ByteInput& input, const DecoderSetup&) {
  return make_codec_decoder(input, std::make_unique<Bzip2Codec>());
}

}  // namespace ostrak::zip
