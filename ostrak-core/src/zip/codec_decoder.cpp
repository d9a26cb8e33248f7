#include <string>

#include "zip/codec.hpp"

namespace ostrak::zip {
namespace {

class CodecDecoder final : public Decoder {
 public:
  CodecDecoder(ByteInput& input, std::unique_ptr<Codec> codec)
      : input_(input), codec_(std::move(codec)) {}

  std::expected<std::size_t, OstrakError> read(std::span<std::uint8_t> out) override {
    std::size_t produced = 0;
    while (produced < out.size() && !finished_) {
      const auto in = input_.peek();
      if (!in) return std::unexpected(in.error());
      const auto step = codec_->step(*in, out.subspan(produced));
      if (!step) return std::unexpected(step.error());
      input_.consume(step->consumed);
      produced += step->produced;
      finished_ = step->finished;
      // A library that neither takes nor gives while it has room for both is stuck: with no
      // input left the stream was cut short.
      if (!finished_ && step->consumed == 0 && step->produced == 0) {
        return std::unexpected(in->empty() ? truncated_data() : corrupt_data("compressed"));
      }
    }
    return produced;
  }

 private:
  ByteInput& input_;
  std::unique_ptr<Codec> codec_;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<Decoder> make_codec_decoder(ByteInput& input, std::unique_ptr<Codec> codec) {
  return std::make_unique<CodecDecoder>(input, std::move(codec));
}

OstrakError corrupt_data(std::string_view method_name) {
  return from_io_error("corrupt " + std::string(method_name) + " data");
}

OstrakError truncated_data() {
  return from_io_error("compressed data ends too early");
}

}  // namespace ostrak::zip
