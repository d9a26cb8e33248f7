// The controlling terminal, for reading a line that must not be shown.
#pragma once

#include <expected>
#include <string>
#include <system_error>

namespace veltrane::platform {

// Reads one line from the controlling terminal (/dev/tty) with echo off and line editing on,
// and puts the terminal's previous mode back afterwards, also when the read fails. The line
// comes back as typed, with its line break; input that ended first comes back without one.
// A process without a controlling terminal fails here.
std::expected<std::string, std::error_code> read_hidden_terminal_line();

}  // namespace veltrane::platform
