// The compressed bytes of one entry, handed to a decoder piece by piece.
#pragma once

#include <cstddef>
#include <expected>

#include "ostrak/bytes.hpp"
#include "ostrak/error.hpp"

namespace ostrak::zip {

class ByteInput {
 public:
  virtual ~ByteInput() = default;
  // The bytes not consumed yet, refilled when none are left; empty once the data has ended.
  virtual std::expected<ByteView, OstrakError> peek() = 0;
  // Marks the first `count` bytes of the last peek as used.
  virtual void consume(std::size_t count) = 0;
};

}  // namespace ostrak::zip
