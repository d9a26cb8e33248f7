// The Deflate64 decoder on arbitrary bytes, fed and drained in pieces whose sizes come from
// the first byte: it must fail cleanly or decode, the same way for every piece size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zip/codec.hpp"

namespace {

class PieceInput final : public ostrak::zip::ByteInput {
 public:
  PieceInput(ostrak::ByteView bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}
  std::expected<ostrak::ByteView, ostrak::OstrakError> peek() override {
    return bytes_.subspan(at_, std::min(piece_, bytes_.size() - at_));
  }
  void consume(std::size_t count) override { at_ += count; }

 private:
  ostrak::ByteView bytes_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

constexpr std::size_t kOutputLimit = 1 << 20;

// The decoded bytes, or nothing on failure, stopping at the output limit.
std::vector<std::uint8_t> decode(ostrak::ByteView stream, std::size_t in_piece,
                                 std::size_t out_piece, bool& failed) {
  PieceInput input(stream, in_piece);
  const auto decoder = ostrak::zip::make_deflate64_decoder(input, {});
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> piece(out_piece);
  failed = false;
  while (out.size() < kOutputLimit) {
    const auto got = decoder->read(piece);
    if (!got) {
      failed = true;
      break;
    }
    if (*got == 0) break;
    out.insert(out.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(*got));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ostrak::ByteView stream(data + 1, size - 1);
  bool whole_failed = false;
  bool pieces_failed = false;
  const auto whole = decode(stream, stream.size() + 1, 64 * 1024, whole_failed);
  const auto pieces = decode(stream, 1 + data[0] % 13, 1 + data[0] / 13, pieces_failed);
  // A failing read drops what it had decoded, so compare only what both produced.
  const std::size_t common = std::min(whole.size(), pieces.size());
  if (!std::equal(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(common),
                  pieces.begin())) {
    std::abort();
  }
  if (whole.size() < kOutputLimit && pieces.size() < kOutputLimit) {
    if (whole_failed != pieces_failed) std::abort();
    if (!whole_failed && whole.size() != pieces.size()) std::abort();
  }
  return 0;
}
