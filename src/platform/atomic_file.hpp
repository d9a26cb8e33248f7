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
// removed and whatever was at `path` is left as it was.
// - A file that is replaced keeps its permission bits; a new one gets 0666 less the umask.
// - Through a link, the file it leads to is replaced (or created, for a dangling link), not
//   the link.
// - A folder is refused. A device, pipe or socket is written directly, as there is no file
//   to replace.
// - Ctrl-C, a hang-up or a kill signal that comes while the temporary file exists takes
//   effect only once it has been renamed or removed.
std::expected<void, std::error_code> write_file_atomically(const std::filesystem::path& path,
                                                           std::span<const std::uint8_t> contents);

}  // namespace veltrane::platform
