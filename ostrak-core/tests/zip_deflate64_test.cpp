// The Deflate64 decoder on hand-made streams: the features Deflate lacks, suspension in the
// middle of a match, and malformed input.
#include <gtest/gtest.h>

#include <algorithm>

#include "zip/codec.hpp"

namespace {

using ostrak::Bytes;
using ostrak::ByteView;
using ostrak::OstrakError;

// Hands out the stream a few bytes at a time, like a file read in pieces.
class PieceInput final : public ostrak::zip::ByteInput {
 public:
  PieceInput(Bytes bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  std::expected<ByteView, OstrakError> peek() override {
    return ByteView(bytes_).subspan(at_, std::min(piece_, bytes_.size() - at_));
  }
  void consume(std::size_t count) override { at_ += count; }

 private:
  Bytes bytes_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

// Writes Deflate bit fields: extra bits least significant first, Huffman codes most
// significant first.
class BitWriter {
 public:
  void bits(std::uint32_t value, unsigned count) {
    for (unsigned i = 0; i < count; ++i) push((value >> i) & 1);
  }
  void code(std::uint32_t code, unsigned length) {
    for (unsigned i = length; i-- > 0;) push((code >> i) & 1);
  }
  void align() {
    while (used_ != 0) push(0);
  }
  void byte(std::uint8_t value) { bits(value, 8); }
  // Fixed-code literal/length symbol.
  void symbol(unsigned value) {
    if (value < 144) return code(0x30 + value, 8);
    if (value < 256) return code(0x190 + value - 144, 9);
    if (value < 280) return code(value - 256, 7);
    code(0xC0 + value - 280, 8);
  }
  void distance_code(unsigned value) { code(value, 5); }
  Bytes finish() {
    align();
    return out_;
  }

 private:
  void push(unsigned bit) {
    if (used_ == 0) out_.push_back(0);
    out_.back() |= static_cast<std::uint8_t>(bit << used_);
    used_ = (used_ + 1) % 8;
  }
  Bytes out_;
  unsigned used_ = 0;
};

std::expected<Bytes, OstrakError> inflate64(const Bytes& stream, std::size_t input_piece = 7,
                                            std::size_t output_piece = 4096) {
  PieceInput input(stream, input_piece);
  auto decoder = ostrak::zip::make_deflate64_decoder(input, {});
  Bytes out;
  Bytes piece(output_piece);
  while (true) {
    const auto got = decoder->read(piece);
    if (!got) return std::unexpected(got.error());
    if (*got == 0) return out;
    out.insert(out.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(*got));
  }
}

Bytes random_bytes(std::size_t size) {
  Bytes bytes(size);
  std::uint32_t state = 7;
  for (auto& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

// A stored block of `history`, then a fixed block with one match and the end of the stream.
Bytes history_then_match(const Bytes& history, unsigned length_code, std::uint32_t length_extra,
                         unsigned length_extra_bits, unsigned distance_code,
                         std::uint32_t distance_extra, unsigned distance_extra_bits) {
  BitWriter writer;
  for (std::size_t at = 0; at < history.size();) {
    const std::size_t count = std::min<std::size_t>(0xFFFF, history.size() - at);
    writer.bits(0, 1);
    writer.bits(0, 2);
    writer.align();
    writer.bits(static_cast<std::uint32_t>(count), 16);
    writer.bits(static_cast<std::uint32_t>(count ^ 0xFFFF), 16);
    for (std::size_t i = 0; i < count; ++i) writer.byte(history[at + i]);
    at += count;
  }
  writer.bits(1, 1);
  writer.bits(1, 2);
  writer.symbol(length_code);
  writer.bits(length_extra, length_extra_bits);
  writer.distance_code(distance_code);
  writer.bits(distance_extra, distance_extra_bits);
  writer.symbol(256);
  return writer.finish();
}

Bytes expected_after_match(Bytes history, std::size_t length, std::size_t distance) {
  for (std::size_t i = 0; i < length; ++i) history.push_back(history[history.size() - distance]);
  return history;
}

TEST(Deflate64, DecodesWhatDeflateCannotExpress) {
  const Bytes history = random_bytes(70'000);
  struct Case {
    std::string label;
    unsigned length_code;
    std::uint32_t length_extra;
    unsigned length_bits;
    unsigned distance_code;
    std::uint32_t distance_extra;
    unsigned distance_bits;
    std::size_t length;
    std::size_t distance;
  };
  const Case cases[] = {
      {"longest match, code 285", 285, 65535, 16, 0, 0, 0, 65538, 1},
      {"code 285 at its shortest", 285, 0, 16, 3, 0, 0, 3, 4},
      {"distance code 30", 258, 0, 0, 30, 5000, 14, 4, 32769 + 5000},
      {"distance code 31, farthest", 284, 30, 5, 31, 16383, 14, 257, 65536},
      {"long match overlapping a far distance", 285, 40000, 16, 30, 0, 14, 40003, 32769},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Bytes stream = history_then_match(history, c.length_code, c.length_extra, c.length_bits,
                                            c.distance_code, c.distance_extra, c.distance_bits);
    const auto decoded = inflate64(stream);
    ASSERT_TRUE(decoded.has_value()) << debug_string(decoded.error());
    EXPECT_TRUE(*decoded == expected_after_match(history, c.length, c.distance));
  }
}

TEST(Deflate64, GivesTheSameBytesWhateverThePieceSizes) {
  const Bytes history = random_bytes(40'000);
  const Bytes stream = history_then_match(history, 285, 30000, 16, 30, 100, 14);
  const Bytes expected = expected_after_match(history, 30003, 32869);
  for (const auto& [in_piece, out_piece] :
       {std::pair<std::size_t, std::size_t>{1, 1}, {3, 5}, {64 * 1024, 8192}, {1, 65539}}) {
    const auto decoded = inflate64(stream, in_piece, out_piece);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(*decoded == expected) << in_piece << "/" << out_piece;
  }
}

TEST(Deflate64, RefusesMalformedStreams) {
  auto fixed_block = [](auto&& body) {
    BitWriter writer;
    writer.bits(1, 1);
    writer.bits(1, 2);
    body(writer);
    return writer.finish();
  };
  BitWriter reserved;
  reserved.bits(1, 1);
  reserved.bits(3, 2);
  BitWriter bad_stored;
  bad_stored.bits(1, 3);
  bad_stored.align();
  bad_stored.bits(5, 16);
  bad_stored.bits(5, 16);
  BitWriter oversubscribed;  // dynamic block whose code-length code over-subscribes
  oversubscribed.bits(1, 1);
  oversubscribed.bits(2, 2);
  oversubscribed.bits(0, 5);
  oversubscribed.bits(0, 5);
  oversubscribed.bits(15, 4);
  for (int i = 0; i < 19; ++i) oversubscribed.bits(1, 3);
  BitWriter repeat_first;  // a dynamic block that starts its lengths with "repeat previous"
  repeat_first.bits(1, 1);
  repeat_first.bits(2, 2);
  repeat_first.bits(0, 5);
  repeat_first.bits(0, 5);
  repeat_first.bits(0, 4);
  repeat_first.bits(1, 3);  // symbol 16: length 1
  repeat_first.bits(1, 3);  // symbol 17: length 1
  repeat_first.bits(0, 3);
  repeat_first.bits(0, 3);
  repeat_first.bits(0, 2);  // code for symbol 16, then its 2 extra bits

  struct Case {
    std::string label;
    Bytes stream;
    std::string text;
  };
  const Case cases[] = {
      {"empty input", {}, "compressed data ends too early"},
      {"reserved block type", reserved.finish(), "corrupt Deflate64 data"},
      {"stored length without its complement", bad_stored.finish(), "corrupt Deflate64 data"},
      {"over-subscribed code", oversubscribed.finish(), "corrupt Deflate64 data"},
      {"repeat with nothing before", repeat_first.finish(), "corrupt Deflate64 data"},
      {"distance before the start", fixed_block([](BitWriter& w) {
         w.symbol('a');
         w.symbol(257);
         w.distance_code(1);
         w.symbol(256);
       }),
       "corrupt Deflate64 data"},
      {"length symbol 286", fixed_block([](BitWriter& w) { w.symbol(286); }),
       "corrupt Deflate64 data"},
      {"no end of block", fixed_block([](BitWriter& w) { w.symbol('a'); }),
       "compressed data ends too early"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto decoded = inflate64(c.stream);
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decoded.error(), ostrak::from_io_error(c.text));
  }
}

}  // namespace
