// Deflate64: Deflate with a 64 KiB window, length code 285 carrying 16 extra bits (lengths
// 3 to 65,538) and the distance codes 30 and 31 (distances up to 65,536).
#include <algorithm>
#include <array>

#include "zip/bit_reader.hpp"
#include "zip/codec.hpp"
#include "zip/huffman_table.hpp"

namespace ostrak::zip {
namespace {

constexpr std::size_t kWindowSize = 64 * 1024;
constexpr std::uint16_t kEndOfBlock = 256;
constexpr std::size_t kLiteralLengthCodes = 288;
constexpr std::size_t kDistanceCodes = 32;

struct Base {
  std::uint32_t base;
  std::uint8_t extra_bits;
};

// Length codes 257 to 285.
constexpr std::array<Base, 29> kLengths{{
    {3, 0},  {4, 0},  {5, 0},  {6, 0},   {7, 0},   {8, 0},   {9, 0},   {10, 0},  {11, 1}, {13, 1},
    {15, 1}, {17, 1}, {19, 2}, {23, 2},  {27, 2},  {31, 2},  {35, 3},  {43, 3},  {51, 3}, {59, 3},
    {67, 4}, {83, 4}, {99, 4}, {115, 4}, {131, 5}, {163, 5}, {195, 5}, {227, 5}, {3, 16},
}};

constexpr std::array<Base, kDistanceCodes> kDistances{{
    {1, 0},      {2, 0},      {3, 0},      {4, 0},      {5, 1},     {7, 1},     {9, 2},
    {13, 2},     {17, 3},     {25, 3},     {33, 4},     {49, 4},    {65, 5},    {97, 5},
    {129, 6},    {193, 6},    {257, 7},    {385, 7},    {513, 8},   {769, 8},   {1025, 9},
    {1537, 9},   {2049, 10},  {3073, 10},  {4097, 11},  {6145, 11}, {8193, 12}, {12289, 12},
    {16385, 13}, {24577, 13}, {32769, 14}, {49153, 14},
}};

// The order in which a dynamic block lists the code lengths of its code-length code.
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                        11, 4,  12, 3, 13, 2, 14, 1, 15};

// Code-length symbols 16 to 18: repeat the previous length, or zeros.
struct Repeat {
  std::uint8_t extra_bits;
  std::uint8_t minimum;
  bool copies_previous;
};
constexpr std::array<Repeat, 3> kRepeats{{{2, 3, true}, {3, 3, false}, {7, 11, false}}};

enum class Stage { BlockHeader, Stored, Compressed, Done };

class Deflate64Decoder final : public Decoder {
 public:
  explicit Deflate64Decoder(ByteInput& input) : bits_(input), window_(kWindowSize) {}

  std::expected<std::size_t, OstrakError> read(std::span<std::uint8_t> out) override {
    std::size_t produced = 0;
    while (produced < out.size()) {
      if (match_left_ > 0) {
        produced += copy_match(out.subspan(produced));
        continue;
      }
      std::expected<void, OstrakError> step;
      switch (stage_) {
        case Stage::Done:
          return produced;
        case Stage::BlockHeader:
          step = start_block();
          break;
        case Stage::Stored:
          step = copy_stored(out, produced);
          break;
        case Stage::Compressed:
          step = decode_symbol(out, produced);
          break;
      }
      if (!step) return std::unexpected(step.error());
    }
    return produced;
  }

 private:
  static std::unexpected<OstrakError> corrupt() {
    return std::unexpected(corrupt_data("Deflate64"));
  }

  void put(std::uint8_t byte, std::span<std::uint8_t> out, std::size_t& produced) {
    out[produced++] = byte;
    window_[written_++ % kWindowSize] = byte;
  }

  std::size_t copy_match(std::span<std::uint8_t> out) {
    const std::size_t count = std::min<std::size_t>(out.size(), match_left_);
    std::size_t produced = 0;
    while (produced < count)
      put(window_[(written_ - match_distance_) % kWindowSize], out, produced);
    match_left_ -= static_cast<std::uint32_t>(count);
    return count;
  }

  void end_block() { stage_ = last_block_ ? Stage::Done : Stage::BlockHeader; }

  std::expected<void, OstrakError> start_block() {
    const auto header = bits_.take(3);
    if (!header) return std::unexpected(header.error());
    last_block_ = (*header & 1) != 0;
    switch (*header >> 1) {
      case 0:
        return start_stored_block();
      case 1:
        return use_fixed_codes();
      case 2:
        return read_dynamic_codes();
      default:
        return corrupt();
    }
  }

  std::expected<void, OstrakError> start_stored_block() {
    bits_.align_to_byte();
    const auto length = bits_.take(16);
    if (!length) return std::unexpected(length.error());
    const auto complement = bits_.take(16);
    if (!complement) return std::unexpected(complement.error());
    if ((*length ^ 0xFFFF) != *complement) return corrupt();
    stored_left_ = *length;
    stage_ = Stage::Stored;
    return {};
  }

  std::expected<void, OstrakError> copy_stored(std::span<std::uint8_t> out, std::size_t& produced) {
    while (stored_left_ > 0 && produced < out.size()) {
      const auto byte = bits_.take(8);
      if (!byte) return std::unexpected(byte.error());
      put(static_cast<std::uint8_t>(*byte), out, produced);
      --stored_left_;
    }
    if (stored_left_ == 0) end_block();
    return {};
  }

  std::expected<void, OstrakError> use_fixed_codes() {
    std::array<std::uint8_t, kLiteralLengthCodes + kDistanceCodes> lengths{};
    std::fill(lengths.begin(), lengths.begin() + 144, 8);
    std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
    std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
    std::fill(lengths.begin() + 280, lengths.begin() + kLiteralLengthCodes, 8);
    std::fill(lengths.begin() + kLiteralLengthCodes, lengths.end(), 5);
    return install_codes(lengths, kLiteralLengthCodes);
  }

  std::expected<void, OstrakError> read_dynamic_codes() {
    const auto counts = bits_.take(14);
    if (!counts) return std::unexpected(counts.error());
    const std::size_t literal_count = 257 + (*counts & 0x1F);
    const std::size_t distance_count = 1 + ((*counts >> 5) & 0x1F);
    const std::size_t code_length_count = 4 + (*counts >> 10);
    if (literal_count > 286) return corrupt();

    std::array<std::uint8_t, kCodeLengthOrder.size()> code_length_lengths{};
    for (std::size_t i = 0; i < code_length_count; ++i) {
      const auto length = bits_.take(3);
      if (!length) return std::unexpected(length.error());
      code_length_lengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(*length);
    }
    HuffmanTable code_length_code;
    if (!code_length_code.build(code_length_lengths)) return corrupt();

    std::array<std::uint8_t, kLiteralLengthCodes + kDistanceCodes> lengths{};
    const std::size_t total = literal_count + distance_count;
    for (std::size_t filled = 0; filled < total;) {
      const auto symbol = code_length_code.decode(bits_);
      if (!symbol) return std::unexpected(symbol.error());
      if (*symbol < 16) {
        lengths[filled++] = static_cast<std::uint8_t>(*symbol);
        continue;
      }
      const Repeat& repeat = kRepeats[*symbol - 16];
      if (repeat.copies_previous && filled == 0) return corrupt();
      const auto extra = bits_.take(repeat.extra_bits);
      if (!extra) return std::unexpected(extra.error());
      const std::size_t times = repeat.minimum + *extra;
      if (times > total - filled) return corrupt();
      const std::uint8_t value = repeat.copies_previous ? lengths[filled - 1] : 0;
      std::fill_n(lengths.begin() + static_cast<std::ptrdiff_t>(filled), times, value);
      filled += times;
    }
    if (lengths[kEndOfBlock] == 0) return corrupt();
    // The distance lengths follow the literal/length ones directly in the stream.
    std::array<std::uint8_t, kLiteralLengthCodes + kDistanceCodes> placed{};
    std::copy_n(lengths.begin(), literal_count, placed.begin());
    std::copy_n(lengths.begin() + static_cast<std::ptrdiff_t>(literal_count), distance_count,
                placed.begin() + kLiteralLengthCodes);
    return install_codes(placed, kLiteralLengthCodes);
  }

  std::expected<void, OstrakError> install_codes(std::span<const std::uint8_t> lengths,
                                                 std::size_t literal_count) {
    if (!literals_.build(lengths.first(literal_count)) ||
        !distances_.build(lengths.subspan(literal_count))) {
      return corrupt();
    }
    stage_ = Stage::Compressed;
    return {};
  }

  std::expected<void, OstrakError> decode_symbol(std::span<std::uint8_t> out,
                                                 std::size_t& produced) {
    const auto symbol = literals_.decode(bits_);
    if (!symbol) return std::unexpected(symbol.error());
    if (*symbol < kEndOfBlock) {
      put(static_cast<std::uint8_t>(*symbol), out, produced);
      return {};
    }
    if (*symbol == kEndOfBlock) {
      end_block();
      return {};
    }
    if (*symbol - 257u >= kLengths.size()) return corrupt();
    const Base& length = kLengths[*symbol - 257];
    const auto length_extra = bits_.take(length.extra_bits);
    if (!length_extra) return std::unexpected(length_extra.error());

    const auto distance_symbol = distances_.decode(bits_);
    if (!distance_symbol) return std::unexpected(distance_symbol.error());
    const Base& distance = kDistances[*distance_symbol];
    const auto distance_extra = bits_.take(distance.extra_bits);
    if (!distance_extra) return std::unexpected(distance_extra.error());

    match_distance_ = distance.base + *distance_extra;
    if (match_distance_ > written_) return corrupt();
    match_left_ = length.base + *length_extra;
    return {};
  }

  BitReader bits_;
  std::vector<std::uint8_t> window_;
  std::uint64_t written_ = 0;
  Stage stage_ = Stage::BlockHeader;
  bool last_block_ = false;
  std::uint32_t stored_left_ = 0;
  std::uint32_t match_left_ = 0;
  std::uint32_t match_distance_ = 0;
  HuffmanTable literals_;
  HuffmanTable distances_;
};

}  // namespace

std::unique_ptr<Decoder> make_deflate64_decoder(ByteInput& input, const DecoderSetup&) {
  return std::make_unique<Deflate64Decoder>(input);
}

}  // namespace ostrak::zip
