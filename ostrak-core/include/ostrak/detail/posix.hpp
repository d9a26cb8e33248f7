// The program's calls on files, folders and descriptors, each with one rule wherever it is
// made: a call that a signal interrupts is issued again, a descriptor is opened close-on-exec,
// and a failure is a std::error_code. Internal; it sits among the public headers so that the
// application's side makes the same calls.
//
// Where it stops: calls that set up the process itself (signal dispositions and handlers, the
// terminal's mode, making sure at start-up that the standard streams are open, isatty) are made
// directly where they are needed, since no signal interrupts them and they open nothing; and
// std::filesystem serves the queries and walks that need no descriptor of ours (creating parent
// folders, removing a tree, following links).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <system_error>

namespace ostrak::detail::posix {

// The error that errno holds now.
std::error_code last_error() noexcept;

// open(2) and openat(2), with O_CLOEXEC added. `permissions` go less the umask, as always.
std::expected<int, std::error_code> open_file(const char* path, int flags, mode_t permissions = 0);
std::expected<int, std::error_code> open_file_at(int folder, const char* path, int flags,
                                                 mode_t permissions = 0);

// Up to out.size() bytes; 0 at the end of the file.
std::expected<std::size_t, std::error_code> read_some(int descriptor, std::span<std::uint8_t> out);
// Up to out.size() bytes from `offset`, leaving the file position alone. An offset beyond what
// the system can address is invalid_argument.
std::expected<std::size_t, std::error_code> read_some_at(int descriptor, std::uint64_t offset,
                                                         std::span<std::uint8_t> out);
// All of `bytes`. A write that takes nothing is an io_error, so a file that accepts no more is
// never asked again and again.
std::expected<void, std::error_code> write_all(int descriptor, std::span<const std::uint8_t> bytes);
// lseek(2) to `offset` from the start of the file. An offset beyond what the system can address
// is invalid_argument.
std::expected<void, std::error_code> seek_to(int descriptor, std::uint64_t offset);
// Flushes the file's contents (or a folder's entries) to stable storage.
std::expected<void, std::error_code> sync(int descriptor);
// Starts writing the file's changed pages to disk and returns without waiting for them: a
// hint (sync_file_range(2)), whose failure changes nothing but the speed of a later flush.
void start_write_back(int descriptor) noexcept;

// linkat(2), renameat2(2) (flags 0 is a plain renameat), unlinkat(2) of a file, fchmod(2).
std::expected<void, std::error_code> link_at(int from_folder, const char* from, int to_folder,
                                             const char* to, int flags);
std::expected<void, std::error_code> rename_at(int from_folder, const char* from, int to_folder,
                                               const char* to, unsigned flags = 0);
std::expected<void, std::error_code> unlink_at(int folder, const char* name);
std::expected<void, std::error_code> change_permissions(int descriptor, mode_t permissions);

// Fills `out` from the system's random source.
std::expected<void, std::error_code> random_bytes(std::span<std::uint8_t> out);

// fchown(2).
std::expected<void, std::error_code> change_owner(int descriptor, uid_t owner, gid_t group);

// stat(2), links followed, or lstat(2), the link itself; fstat(2) of an open file.
enum class Links { Follow, Stay };
std::expected<struct stat, std::error_code> file_status(const char* path, Links links);
std::expected<struct stat, std::error_code> file_status(int descriptor);

// mkdir(2), with the folder's final `permissions` (less the umask) from the start.
std::expected<void, std::error_code> make_folder(const char* path, mode_t permissions);

// close(2), never issued again: Linux releases the descriptor even when a signal interrupts
// close, and a retry could close one that another thread has just been given. An interrupted
// close is therefore no failure; another error is.
std::expected<void, std::error_code> close_descriptor(int descriptor) noexcept;

}  // namespace ostrak::detail::posix
