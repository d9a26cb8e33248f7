// The controlling terminal, for reading a line that must not be shown.
#pragma once

#include <expected>
#include <system_error>

#include "ostrak/secret.hpp"

namespace veltrane::platform {

// Reads one line from the controlling terminal (/dev/tty) with echo off and line editing on,
// and puts the terminal's previous mode back afterwards, also when the read fails. The line
// comes back as typed, with its line break; input that ended first comes back without one.
// A process without a controlling terminal fails here.
std::expected<ostrak::SecretText, std::error_code> read_hidden_terminal_line();

// Reads one line from `descriptor` one byte at a time, so that nothing after the line break is
// taken, into wiped memory reserved once for the longest line a terminal passes on.
std::expected<ostrak::SecretText, std::error_code> read_secret_line(int descriptor);

}  // namespace veltrane::platform
