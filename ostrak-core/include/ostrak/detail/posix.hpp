// The system calls the program makes, each with one rule wherever it is made: a call that a
// signal interrupts is issued again, a descriptor is opened close-on-exec, and a failure is a
// std::error_code. Internal; it sits among the public headers so that the application's
// platform layer uses the same calls.
#pragma once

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
// Flushes the file's contents (or a folder's entries) to stable storage.
std::expected<void, std::error_code> sync(int descriptor);
// Starts writing the file's changed pages to disk and returns without waiting for them: a
// hint (sync_file_range(2)), whose failure changes nothing but the speed of a later flush.
void start_write_back(int descriptor) noexcept;

// close(2), never issued again: Linux releases the descriptor even when a signal interrupts
// close, and a retry could close one that another thread has just been given. An interrupted
// close is therefore no failure; another error is.
std::expected<void, std::error_code> close_descriptor(int descriptor) noexcept;

}  // namespace ostrak::detail::posix
