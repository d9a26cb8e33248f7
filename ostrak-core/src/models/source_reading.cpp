#include "models/source_reading.hpp"

#include <algorithm>

#include "failure.hpp"

namespace ostrak {

std::expected<void, OstrakError> rewind(ByteSource& source) {
  if (const auto rewound = source.seek(0); !rewound) {
    return fail_io(rewound.error());
  }
  return {};
}

std::expected<void, OstrakError> read_exact(ByteSource& source, std::span<std::uint8_t> out) {
  while (!out.empty()) {
    const auto count = source.read(out);
    if (!count) return fail_io(count.error());
    if (*count == 0) return fail_io("failed to fill whole buffer");
    out = out.subspan(std::min(*count, out.size()));
  }
  return {};
}

std::expected<std::string, OstrakError> read_to_end(ByteSource& source, std::uint64_t expected_size,
                                                    std::uint64_t limit) {
  std::string text;
  // One byte more than the limit allows tells a file that grew since its size was taken.
  const std::uint64_t capacity = std::min(expected_size, limit) + 1;
  text.resize(static_cast<std::size_t>(capacity));
  std::size_t filled = 0;
  for (;;) {
    if (filled == text.size()) {
      if (filled > limit) return fail(ErrorKind::InvalidEncryptedFileFormat);
      text.resize(static_cast<std::size_t>(std::min<std::uint64_t>(2 * filled, limit + 1)));
    }
    const auto free =
        std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()).subspan(filled);
    const auto count = source.read(free);
    if (!count) return fail_io(count.error());
    if (*count == 0) break;
    filled += std::min(*count, free.size());
  }
  text.resize(filled);
  return text;
}

}  // namespace ostrak
