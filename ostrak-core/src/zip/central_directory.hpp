// The archive's listing: the end records and the central directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "zip/random_access.hpp"
#include "zip/zip_failure.hpp"

namespace ostrak::zip {

// The fixed part of a local file header, before its name and extra field.
inline constexpr std::size_t kLocalHeaderSize = 30;

// One entry as the central directory records it, with Zip64 values already applied.
struct ZipEntry {
  std::string name;  // UTF-8
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t uncompressed_size = 0;
  std::uint64_t local_header_offset = 0;
  std::uint8_t host_system = 0;  // high byte of version-made-by
  std::uint32_t external_attributes = 0;
};

// The entries in directory order, one per distinct name: a repeated name keeps the first
// record's place and takes the later record's contents. A damaged or inconsistent
// directory, or an archive spread over several disks, is refused.
std::expected<std::vector<ZipEntry>, ZipFailure> read_central_directory(
    const RandomAccess& archive);

}  // namespace ostrak::zip
