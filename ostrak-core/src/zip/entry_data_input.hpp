// Reads an entry's compressed bytes from the archive through one fixed buffer.
#pragma once

#include <cstdint>

#include "zip/byte_input.hpp"
#include "zip/random_access.hpp"

namespace ostrak::zip {

class EntryDataInput final : public ByteInput {
 public:
  EntryDataInput(const RandomAccess& archive, std::uint64_t offset, std::uint64_t size);

  std::expected<ByteView, OstrakError> peek() override;
  void consume(std::size_t count) override { start_ += count; }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  const RandomAccess& archive_;
  std::uint64_t next_offset_;
  std::uint64_t left_to_read_;
  Bytes buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

}  // namespace ostrak::zip
