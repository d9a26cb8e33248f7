// Loading a .cry file, and finding where its JSON header ends.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>

#include "ostrak/document.hpp"
#include "ostrak/error.hpp"

namespace ostrak {

// A readable, seekable source of bytes that the caller owns.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::expected<void, std::error_code> seek(std::uint64_t offset) = 0;
  // Reads up to out.size() bytes; 0 means the end of the source.
  virtual std::expected<std::size_t, std::error_code> read(std::span<std::uint8_t> out) = 0;
};

// The document in the file at `path`: Io, JSONDecoding or InvalidEncryptedFileFormat.
std::expected<OstrakDoc, OstrakError> load_document(const std::filesystem::path& path);

// The offset just past the brace that closes the top-level object within the first
// 204,800 bytes, or none. Rewinds the source first; leaves it wherever the scan stopped.
std::expected<std::optional<std::uint64_t>, OstrakError> find_json_end(ByteSource& source);

}  // namespace ostrak
