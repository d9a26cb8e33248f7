// Where the reader takes an archive's bytes from: a file, or memory in the fuzz target.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <system_error>

namespace ostrak::zip {

class RandomAccess {
 public:
  virtual ~RandomAccess() = default;
  virtual std::uint64_t size() const noexcept = 0;
  // Fills `out` from `offset` on; a source that ends first fails with end_of_file_error().
  virtual std::expected<void, std::error_code> read_exact(std::uint64_t offset,
                                                          std::span<std::uint8_t> out) const = 0;
};

// The error of a read that met the end of the data.
std::error_code end_of_file_error() noexcept;

}  // namespace ostrak::zip
