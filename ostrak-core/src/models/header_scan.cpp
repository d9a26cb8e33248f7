// The header scan: where the top-level JSON object of a .cry file closes. It follows strings
// and escapes just enough to ignore the braces inside them, and never parses the JSON.
#include <algorithm>
#include <array>

#include "failure.hpp"
#include "models/load_limits.hpp"
#include "models/source_reading.hpp"
#include "ostrak/bytes.hpp"
#include "ostrak/loader.hpp"

namespace ostrak {
namespace {

// The scan's state, carried from one read to the next.
class HeaderScan {
 public:
  // Examines the next bytes of the file; the header end once the top-level object closes.
  std::optional<std::uint64_t> feed(ByteView bytes) noexcept {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (escape_) {
        escape_ = false;
        continue;
      }
      switch (bytes[i]) {
        case '"':
          in_string_ = !in_string_;
          break;
        case '\\':
          escape_ = true;  // outside strings too
          break;
        case '{':
          if (!in_string_) ++depth_;
          break;
        case '}':
          if (!in_string_ && --depth_ == 0) return bytes_scanned_ + i + 1;
          break;
        default:
          break;
      }
    }
    bytes_scanned_ += bytes.size();
    return std::nullopt;
  }

  std::uint64_t bytes_scanned() const noexcept { return bytes_scanned_; }

 private:
  std::uint64_t bytes_scanned_ = 0;
  bool in_string_ = false;
  bool escape_ = false;
  std::int32_t depth_ = 0;  // a stray closing brace may take it below zero
};

}  // namespace

std::expected<std::optional<std::uint64_t>, OstrakError> find_json_end(ByteSource& source) {
  if (auto rewound = rewind(source); !rewound) return std::unexpected(rewound.error());
  HeaderScan scan;
  std::array<std::uint8_t, kHeaderScanReadSize> buffer;
  while (scan.bytes_scanned() < kHeaderScanWindow) {
    // Never ask past the window, so that no byte beyond it is examined.
    const auto wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>(buffer.size(), kHeaderScanWindow - scan.bytes_scanned()));
    const auto count = source.read(std::span(buffer).first(wanted));
    if (!count) return fail_io(count.error());
    if (*count == 0) return std::nullopt;
    const auto bytes = std::span(buffer).first(std::min(*count, wanted));
    if (const auto end = scan.feed(bytes)) return end;
  }
  return std::nullopt;
}

}  // namespace ostrak
