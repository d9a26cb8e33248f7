// Replacing a file's contents so that readers see either the old file or the whole new one.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <system_error>

namespace veltrane::platform {

// Writes `contents` to a new temporary file in the folder of `path` and renames it onto
// `path` once everything is written and flushed to disk. On failure the temporary file is
// removed and whatever was at `path` is left as it was. A `path` that is a link to a file
// replaces the file it points to, keeping its permissions; a new file gets the usual
// permissions (0666 less the umask).
std::expected<void, std::error_code> write_file_atomically(const std::filesystem::path& path,
                                                           std::span<const std::uint8_t> contents);

}  // namespace veltrane::platform
