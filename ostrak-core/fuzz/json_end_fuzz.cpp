// The header scan on arbitrary bytes, handed out in reads of a size the input chooses: the
// result must not depend on how the bytes arrive, and an end it reports must be a closing
// brace within the window.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "models/load_limits.hpp"
#include "ostrak/bytes.hpp"
#include "ostrak/loader.hpp"

namespace {

class FuzzSource final : public ostrak::ByteSource {
 public:
  FuzzSource(ostrak::ByteView data, std::size_t max_read) : data_(data), max_read_(max_read) {}

  std::expected<void, std::error_code> seek(std::uint64_t offset) override {
    position_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, data_.size()));
    return {};
  }

  std::expected<std::size_t, std::error_code> read(std::span<std::uint8_t> out) override {
    if (out.size() > ostrak::kHeaderScanReadSize) std::abort();
    const std::size_t count = std::min({out.size(), max_read_, data_.size() - position_});
    std::memcpy(out.data(), data_.data() + position_, count);
    position_ += count;
    return count;
  }

 private:
  ostrak::ByteView data_;
  std::size_t max_read_;
  std::size_t position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t max_read = data[0] % 16 + 1;
  const ostrak::ByteView bytes(data + 1, size - 1);
  FuzzSource whole(bytes, SIZE_MAX);
  FuzzSource trickle(bytes, max_read);
  (void)trickle.seek(bytes.size() / 2);
  const auto end = ostrak::find_json_end(whole);
  const auto same = ostrak::find_json_end(trickle);
  if (!end || !same || *end != *same) std::abort();
  if (*end) {
    const std::uint64_t at = **end;
    if (at < 2 || at > ostrak::kHeaderScanWindow || at > bytes.size() || bytes[at - 1] != '}') {
      std::abort();
    }
  }
  return 0;
}
