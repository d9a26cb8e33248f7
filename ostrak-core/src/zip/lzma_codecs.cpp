#include <lzma.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "zip/codec.hpp"

namespace ostrak::zip {
namespace {

// The largest window that an entry may make the decoder hold: 128 MiB, which every preset of
// the common compressors fits (the strongest asks for 64 MiB). Without a bound, a header of a
// few bytes could ask for 4 GiB.
constexpr std::uint64_t kLargestDictionary = std::uint64_t{128} << 20;
// For XZ, whose headers liblzma reads itself: that window and room for the decoder's state.
constexpr std::uint64_t kXzMemoryLimit = kLargestDictionary + (std::uint64_t{1} << 20);

// What LZMA and XZ share: one liblzma stream, run until it ends.
class LiblzmaCodec : public Codec {
 public:
  LiblzmaCodec() = default;
  ~LiblzmaCodec() override { lzma_end(&stream_); }
  LiblzmaCodec(const LiblzmaCodec&) = delete;
  LiblzmaCodec& operator=(const LiblzmaCodec&) = delete;

 protected:
  std::expected<CodecStep, OstrakError> run(ByteView in, std::span<std::uint8_t> out,
                                            std::string_view method_name,
                                            lzma_action action = LZMA_RUN) {
    stream_.next_in = in.data();
    stream_.avail_in = in.size();
    stream_.next_out = out.data();
    stream_.avail_out = out.size();
    const lzma_ret status = lzma_code(&stream_, action);
    if (status != LZMA_OK && status != LZMA_STREAM_END && status != LZMA_BUF_ERROR) {
      return std::unexpected(corrupt_data(method_name));
    }
    return CodecStep{.consumed = in.size() - stream_.avail_in,
                     .produced = out.size() - stream_.avail_out,
                     .finished = status == LZMA_STREAM_END};
  }

  lzma_stream stream_ = LZMA_STREAM_INIT;
};

// XZ data: one or more streams, with stream padding between them, as `xz -d` reads them.
// Whether the data may end where it does is known only once its input has run out.
class XzCodec final : public LiblzmaCodec {
 public:
  // A stream that needs more memory than the limit fails like corrupt data.
  XzCodec() {
    ready_ = lzma_stream_decoder(&stream_, kXzMemoryLimit, LZMA_CONCATENATED) == LZMA_OK;
  }

  std::expected<CodecStep, OstrakError> step(ByteView in, std::span<std::uint8_t> out) override {
    if (!ready_) return std::unexpected(from_io_error("cannot start the XZ decoder"));
    return run(in, out, "XZ", in.empty() ? LZMA_FINISH : LZMA_RUN);
  }

 private:
  bool ready_ = false;
};

// ZIP's LZMA: a 2-byte version, a 2-byte properties size (5), the 5 property bytes, then raw
// LZMA1 data. General-purpose bit 1 says the data ends with an end marker; without it the
// data ends after the declared uncompressed size.
class ZipLzmaCodec final : public LiblzmaCodec {
 public:
  explicit ZipLzmaCodec(const DecoderSetup& setup)
      : ends_with_marker_((setup.flags & kEndMarkerFlag) != 0),
        uncompressed_size_(setup.uncompressed_size) {}

  std::expected<CodecStep, OstrakError> step(ByteView in, std::span<std::uint8_t> out) override {
    if (header_filled_ < header_.size()) return take_header(in);
    return run(in, out, "LZMA");
  }

 private:
  static constexpr std::uint16_t kEndMarkerFlag = 1u << 1;
  static constexpr std::size_t kPropertiesSize = 5;

  std::expected<CodecStep, OstrakError> take_header(ByteView in) {
    const std::size_t count = std::min(in.size(), header_.size() - header_filled_);
    std::memcpy(header_.data() + header_filled_, in.data(), count);
    header_filled_ += count;
    if (header_filled_ == header_.size()) {
      if (auto started = start(); !started) return std::unexpected(started.error());
    }
    return CodecStep{.consumed = count, .produced = 0, .finished = false};
  }

  std::expected<void, OstrakError> start() {
    const std::size_t properties_size = header_[2] | (header_[3] << 8);
    if (properties_size != kPropertiesSize) return std::unexpected(corrupt_data("LZMA"));
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], nullptr, header_.data() + 4, kPropertiesSize) !=
        LZMA_OK) {
      return std::unexpected(corrupt_data("LZMA"));
    }
    const std::unique_ptr<lzma_options_lzma, decltype(&std::free)> options(
        static_cast<lzma_options_lzma*>(filters[0].options), &std::free);
    // The decoder never looks further back than the data it has produced, and the entry
    // produces no more than its declared size: a larger window would only cost memory.
    const std::uint64_t window = std::max<std::uint64_t>(
        LZMA_DICT_SIZE_MIN, std::min<std::uint64_t>(options->dict_size, uncompressed_size_));
    if (window > kLargestDictionary) return std::unexpected(corrupt_data("LZMA"));
    options->dict_size = static_cast<std::uint32_t>(window);
    const std::uint64_t size = ends_with_marker_ ? UINT64_MAX : uncompressed_size_;
    options->ext_flags = ends_with_marker_ ? 0 : LZMA_LZMA1EXT_ALLOW_EOPM;
    options->ext_size_low = static_cast<std::uint32_t>(size);
    options->ext_size_high = static_cast<std::uint32_t>(size >> 32);
    if (lzma_raw_decoder(&stream_, filters) != LZMA_OK) {
      return std::unexpected(corrupt_data("LZMA"));
    }
    return {};
  }

  bool ends_with_marker_;
  std::uint64_t uncompressed_size_;
  std::array<std::uint8_t, 4 + kPropertiesSize> header_{};
  std::size_t header_filled_ = 0;
};

}  // namespace

std::unique_ptr<Decoder> make_xz_decoder(ByteInput& input, const DecoderSetup&) {
  return make_codec_decoder(input, std::make_unique<XzCodec>());
}

std::unique_ptr<Decoder> make_lzma_decoder(ByteInput& input, const DecoderSetup& setup) {
  return make_codec_decoder(input, std::make_unique<ZipLzmaCodec>(setup));
}

}  // namespace ostrak::zip
