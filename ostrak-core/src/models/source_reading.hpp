// Rewinding a byte source and reading whole stretches of it, with the errors the loader
// reports.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "ostrak/error.hpp"
#include "ostrak/loader.hpp"

namespace ostrak {

// Seeks the source back to its first byte; a failure becomes Io.
std::expected<void, OstrakError> rewind(ByteSource& source);

// Fills `out` completely, repeating partial reads. A source that ends first gives the Io
// error "failed to fill whole buffer".
std::expected<void, OstrakError> read_exact(ByteSource& source, std::span<std::uint8_t> out);

// Everything from the source's position to its end, which must come within `limit` bytes
// (InvalidEncryptedFileFormat otherwise). `expected_size` only sizes the first allocation.
std::expected<std::string, OstrakError> read_to_end(ByteSource& source, std::uint64_t expected_size,
                                                    std::uint64_t limit);

}  // namespace ostrak
