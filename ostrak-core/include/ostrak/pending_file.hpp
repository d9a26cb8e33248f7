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
#include "ostrak/hidden_file_registry.hpp"

namespace ostrak {

enum class Publish {
  KeepExisting,  // fail with std::errc::file_exists when the name is taken, even meanwhile
  Replace,       // replace whatever file has the name, in one step
};

// The ways a pending file may take to its name. The program offers all of them and the system
// refuses some; tests take ways away to force the others.
struct NamingWays {
  // A file without a name (O_TMPFILE), where the file system has them.
  bool unnamed_files = true;
  // Linking an unnamed file by its descriptor (AT_EMPTY_PATH), where the kernel lets the process
  // (before Linux 6.10 only with CAP_DAC_READ_SEARCH).
  bool link_by_descriptor = true;
  // Where the process sees its descriptors as links: an unnamed file is linked through its entry
  // there when the way above is refused. Empty: none.
  std::filesystem::path descriptor_folder = "/proc/self/fd";
};

class PendingFile {
 public:
  // A new file without a name in `folder`, readable by its owner only. Where the file system
  // has no unnamed files, or the process could never link one (AT_EMPTY_PATH refused and no
  // /proc), it gets an exclusive hidden name instead, which is removed on every path and
  // recorded in `registry` while it exists.
  static std::expected<PendingFile, std::error_code> create_in(
      const std::filesystem::path& folder, HiddenFileRegistry* registry = nullptr,
      const NamingWays& ways = {});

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
  // another name; after success it is the caller's file and this object is done with it. Once
  // the file has its name the publish has succeeded: its contents are on disk by then, and a
  // failed sync of the folder (which some file systems refuse) loses nothing that a failure
  // report could save.
  // Replace links an unnamed file under a hidden name and renames that onto `path`: a crash
  // between the two steps leaves the hidden name (".ostrak-….tmp") behind.
  std::expected<void, std::error_code> publish(const std::filesystem::path& path, Publish mode,
                                               mode_t permissions);

  // The descriptor, for writers that take one and for fchown(2); -1 once published.
  int descriptor() const noexcept { return file_.native(); }

 private:
  struct Place {
    detail::FileDescriptor folder;
    bool folder_syncable;  // false for a folder this process may enter but not read
    HiddenFileRegistry* registry;
    NamingWays ways;
  };

  PendingFile(Place place, detail::FileDescriptor file, std::string hidden_name) noexcept;
  static std::expected<PendingFile, std::error_code> create_hidden_in(Place place);
  // Removes the fallback's name, if any, and closes the file.
  void discard() noexcept;

  Place place_;
  detail::FileDescriptor file_;
  std::string hidden_name_;  // the fallback's name in the folder; empty for an unnamed file
};

}  // namespace ostrak
