// An output file written out of sight in its destination folder and given its name only
// once it is whole, so that no reader, crash or signal ever sees a partial file there.
#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

#include "ostrak/bytes.hpp"
#include "ostrak/detail/file_descriptor.hpp"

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

  // What a plain create gives a new file: 0666 less the process's umask.
  static mode_t new_file_permissions();

  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&& other) noexcept;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  // A file that was not published is discarded.
  ~PendingFile();

  // All of `bytes`, or the error that stopped the write.
  std::expected<void, std::error_code> write(ByteView bytes);

  // Flushes the contents to disk, gives the file `permissions` (less nothing: the caller
  // decides), links it under `path`, a name in the folder it was created in, as `mode` says,
  // and syncs the folder. After a failure the file is still pending, so the caller may try
  // another name; after success it is the caller's file and this object is done with it. A
  // failed sync of the folder is reported although the file has its name by then.
  // Replace links an unnamed file under a hidden name and renames that onto `path`: a crash
  // between the two steps leaves the hidden name (".ostrak-….tmp") behind.
  std::expected<void, std::error_code> publish(const std::filesystem::path& path, Publish mode,
                                               mode_t permissions);

  // The descriptor, for writers that take one and for fchown(2); -1 once published.
  int descriptor() const noexcept { return file_.native(); }

 private:
  PendingFile(detail::FileDescriptor folder, detail::FileDescriptor file, std::string hidden_name,
              bool folder_syncable) noexcept;
  // The fallback on its own, so that it can be tested where O_TMPFILE works.
  static std::expected<PendingFile, std::error_code> create_hidden_in(detail::FileDescriptor folder,
                                                                      bool folder_syncable);
  friend struct PendingFileTestAccess;
  // Removes the fallback's name, if any, and closes the file.
  void discard() noexcept;

  detail::FileDescriptor folder_;
  detail::FileDescriptor file_;
  std::string hidden_name_;  // the fallback's name in folder_; empty for an unnamed file
  bool folder_syncable_;     // false for a folder this process may enter but not read
};

}  // namespace ostrak
