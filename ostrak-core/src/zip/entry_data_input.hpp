// Reads an entry's compressed bytes from the archive through one fixed buffer.
#pragma once

#include <cstdint>

#include "zip/archive_window.hpp"
#include "zip/byte_input.hpp"
#include "zip/random_access.hpp"

namespace ostrak::zip {

class EntryDataInput final : public ByteInput {
 public:
  EntryDataInput(const RandomAccess& archive, std::uint64_t offset, std::uint64_t size)
      : window_(archive, offset, size, kBufferSize) {}

  std::expected<ByteView, OstrakError> peek() override;
  void consume(std::size_t count) override { window_.consume(count); }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  ArchiveWindow window_;
};

}  // namespace ostrak::zip
