// The process's standard streams, as the parent passed them.
#pragma once

#include <expected>
#include <string_view>
#include <system_error>

namespace veltrane::platform {

// Makes writes to a closed or missing standard stream harmless: a missing descriptor 0, 1
// or 2 is pointed at /dev/null (so no file opened later takes its place). A write to a pipe
// whose reader has gone, or past the file-size limit, fails with its error instead of
// killing the process with SIGPIPE or SIGXFSZ, so the failure is reported and cleaned up.
void protect_standard_streams() noexcept;

// Write text as is; a failed write is dropped.
void write_stdout(std::string_view text) noexcept;
void write_stderr(std::string_view text) noexcept;

// Write text as is to standard output, and tell whether all of it went out.
std::expected<void, std::error_code> write_stdout_checked(std::string_view text) noexcept;

// Whether the stream leads to a terminal.
bool stdout_is_terminal() noexcept;
bool stderr_is_terminal() noexcept;

// Pushes out anything still buffered for standard output.
std::expected<void, std::error_code> flush_stdout() noexcept;

}  // namespace veltrane::platform
