// Writing the command's output file: whole or not at all.
#pragma once

#include <expected>
#include <filesystem>
#include <system_error>

#include "ostrak/bytes.hpp"

namespace veltrane::platform {

enum class ExistingOutput {
  Keep,     // a file under the name, even one that appeared meanwhile, fails the write
  Replace,  // a file under the name is replaced
};

// Writes `contents` to a new file without a name in the folder of `path` and gives it the
// name once everything is written and flushed to disk. On failure nothing is left in the
// folder and whatever was at `path` is as it was.
// - Keep: anything under the name fails the write with std::errc::file_exists.
// - Replace: a file that is replaced keeps its permission bits and, where the process may
//   set them, its owner and group. Where the folder takes no new file but the file can be
//   opened for writing, it is written in place instead.
// - A new file gets 0666 less the umask.
// - Through a link, the file it leads to is written (or created, for a dangling link), not
//   the link.
// - A folder is refused. A device, pipe or socket is written directly, as there is no file
//   to replace. A path holding a NUL byte names no file here and is refused.
// - Ctrl-C, a hang-up or a kill signal that comes while the file is being written takes
//   effect once it has its name or is gone. The signals' handlers are the process's, so only
//   the command line, which writes one output at a time, may call this.
std::expected<void, std::error_code> write_output_file(const std::filesystem::path& path,
                                                       ostrak::ByteView contents,
                                                       ExistingOutput existing);

}  // namespace veltrane::platform
