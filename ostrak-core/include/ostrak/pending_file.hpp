// An output file written out of sight in its destination folder and given its name only
// once it is whole, so that no reader, crash or signal ever sees a partial file there.
#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <system_error>

#include "ostrak/bytes.hpp"

namespace ostrak {

enum class Publish {
  KeepExisting,  // fail with std::errc::file_exists when the name is taken, even meanwhile
  Replace,       // replace whatever file has the name, in one step
};

class PendingFile {
 public:
  // A new file without a name in `folder` (O_TMPFILE; where the file system lacks it, an
  // exclusive hidden name that is removed on every path), readable by its owner only.
  static std::expected<PendingFile, std::error_code> create_in(const std::filesystem::path& folder);

  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&& other) noexcept;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  // A file that was not published is discarded.
  ~PendingFile();

  // All of `bytes`, or the error that stopped the write.
  std::expected<void, std::error_code> write(ByteView bytes);

  // Flushes the contents to disk, gives the file `permissions` (less nothing: the caller
  // decides), links it under `path` as `mode` says and syncs the folder.
  std::expected<void, std::error_code> publish(const std::filesystem::path& path, Publish mode,
                                               mode_t permissions);

  // The descriptor, for writers that take one (streaming decryption).
  int descriptor() const noexcept;

 private:
  // Left to the implementation.
};

}  // namespace ostrak
