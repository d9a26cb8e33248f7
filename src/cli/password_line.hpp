// The password within a line read from the terminal.
#pragma once

#include <expected>
#include <system_error>

#include "ostrak/secret.hpp"

namespace veltrane::cli {

// The line must end with "\n" or "\r\n", which is removed, and be valid UTF-8. Only the text
// after the last Ctrl-U (0x15) remains, since Ctrl-U erases what was typed before it.
// The line is wiped on every path, refusals included.
std::expected<ostrak::SecretText, std::error_code> password_from_line(ostrak::SecretText line);

}  // namespace veltrane::cli
